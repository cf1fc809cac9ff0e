"""The editor on a scaled screen with a window manager: the whole window, the window manager's
frame with it, lies in the part of the screen windows may take, and the check results' button
is whole inside the window.

   atspi_fit.py

Reads the window's place and frame from X (xwininfo, xprop), the button's through AT-SPI. Every
wait has a timeout; failures are printed and counted.
"""
import re
import subprocess
import sys

import pyatspi

from atspi_check import FAILURES, application, check, first, keys, wait_for


def x_output(*command):
    return subprocess.run(command, capture_output=True, text=True, check=False).stdout


def cardinals(window, name):
    """The numbers of an X property of `window` ("root" for the root window); None when unset."""
    where = ["-root"] if window == "root" else ["-id", window]
    found = re.search(r"=\s*([\d, ]+)$", x_output("xprop", *where, name).strip())
    return [int(n) for n in found.group(1).split(",")] if found else None


def framed_window(window):
    """The window with its frame, as (left, top, right, bottom) in device pixels; None while the
    window manager has not framed it."""
    extents = cardinals(window, "_NET_FRAME_EXTENTS")
    place = dict(re.findall(r"^\s*(Absolute upper-left X|Absolute upper-left Y|Width|Height):\s*(-?\d+)$",
                            x_output("xwininfo", "-id", window), re.M))
    if not extents or len(place) != 4:
        return None
    left, right, top, bottom = extents
    x, y = int(place["Absolute upper-left X"]), int(place["Absolute upper-left Y"])
    return (x - left, y - top, x + int(place["Width"]) + right, y + int(place["Height"]) + bottom)


def inside(inner, outer):
    return outer[0] <= inner[0] and outer[1] <= inner[1] and inner[2] <= outer[2] and inner[3] <= outer[3]


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (box.x, box.y, box.x + box.width, box.y + box.height)


def main():
    app = wait_for(application, lambda a: a is not None, timeout=30)
    if app is None:
        print("FATAL: the application is not on the accessibility bus")
        return 1
    editor = wait_for(lambda: first(app, lambda n: n.name == "entry lines"), lambda n: n is not None)
    window = wait_for(lambda: x_output("xdotool", "search", "--onlyvisible", "--name", "Velkmar JMQ editor").split(),
                      lambda found: len(found) > 0)
    if editor is None or not window:
        print("FATAL: no editor window")
        return 1
    window = window[0]

    # The window is fitted again once the window manager has framed it: wait for that.
    workarea = cardinals("root", "_NET_WORKAREA")
    area = (workarea[0], workarea[1], workarea[0] + workarea[2], workarea[1] + workarea[3])
    framed = wait_for(lambda: framed_window(window), lambda f: inside(f, area), timeout=10)
    check("the framed window %s lies in the work area %s" % (framed, area), True,
          framed is not None and inside(framed, area))

    # An empty line fails the check: F7 shows the results with their button.
    keys("ctrl+Home", "Return", "F7")
    button = wait_for(lambda: first(app, lambda n: n.name == "Close check results" and
                                    n.getState().contains(pyatspi.STATE_SHOWING)), lambda n: n is not None)
    frame = first(app, lambda n: n.getRole() == pyatspi.ROLE_FRAME)
    check("the check results' button is shown", True, button is not None)
    if button is not None and frame is not None:
        check("the button %s lies whole in the window %s" % (extents(button), extents(frame)), True,
              inside(extents(button), extents(frame)))

    keys("ctrl+z", "ctrl+alt+x")
    if FAILURES:
        print(len(FAILURES), "failure(s)")
        return 1
    print("the window and its button fit the screen")
    return 0


if __name__ == "__main__":
    sys.exit(main())
