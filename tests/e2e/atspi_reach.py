"""The keyboard-only and screen-reader roads of the running editor, through AT-SPI.

   atspi_reach.py <the table's entry lines> <the table>

Keys are real key presses (xdotool) into the editor's window. Breaks the first and the last
line, runs the check with F7 (the table on disk stays as it was) and hears its outcome on the
status bar; Tab goes to the check results, where the arrow keys, Home and End move from message
to message with the focus staying in the list while the editor's caret follows; Enter goes to
the line in the editor. Ctrl+H opens Replace; a save is heard. Every wait has a timeout;
failures are printed and counted.
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

# The accessibility check's helpers: its checks count into its list of failures.
from atspi_check import FAILURES, application, check, first, keys, undo_back_to, wait_for


def focused(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED)


class Announcements:
    """The names a status bar of the application took, in order, as a screen reader hears them."""

    def __init__(self):
        self.names = []
        pyatspi.Registry.registerEventListener(self.hear, "object:property-change:accessible-name")

    def hear(self, event):
        if event.source is not None and event.source.getRole() == pyatspi.ROLE_STATUS_BAR:
            self.names.append(event.source.name)

    def wait(self, count, timeout=20.0):
        """Runs the event loop until `count` names were heard; the names heard."""
        context = GLib.MainContext.default()
        end = time.monotonic() + timeout
        while len(self.names) < count and time.monotonic() < end:
            while context.iteration(False):
                pass
            time.sleep(0.05)
        return self.names


def line_offset(text, line):
    """The offset of the start of `line` (1-based) in the editor's text."""
    return sum(len(l) + 1 for l in text.split("\n")[:line - 1])


def main():
    with open(sys.argv[1], encoding="ascii") as f:
        loaded = f.read().rstrip("\n")
    with open(sys.argv[2], "rb") as f:
        on_disk = f.read()
    app = wait_for(application, lambda a: a is not None, timeout=30)
    if app is None:
        print("FATAL: the application is not on the accessibility bus")
        return 1
    editor = wait_for(lambda: first(app, lambda n: n.name == "entry lines"), lambda n: n is not None)
    if editor is None:
        print("FATAL: no accessible named 'entry lines'")
        return 1
    text = editor.queryText()
    check("the table is loaded", loaded, wait_for(lambda: text.getText(0, -1), lambda t: t == loaded))
    heard = Announcements()

    # The old title and the one that names the table both end so.
    window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "Velkmar JMQ editor$"],
                            capture_output=True, text=True, timeout=30).stdout.split()[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False)

    # An empty line before the first and after the last: both fail the check.
    keys("ctrl+Home", "Return", "ctrl+End", "Return")
    broken = "\n" + loaded + "\n"
    check("two empty lines typed", broken, wait_for(lambda: text.getText(0, -1), lambda t: t == broken))

    keys("F7")
    results = wait_for(lambda: first(app, lambda n: n.getRole() == pyatspi.ROLE_LIST and n.name == "check results"),
                       lambda n: n is not None and n.childCount > 0)
    count = results.childCount if results is not None else 0
    check("F7 lists messages", True, count >= 2)
    check("the check's outcome is heard", ["%d problems found" % count], heard.wait(1))
    with open(sys.argv[2], "rb") as f:
        check("F7 writes nothing", on_disk, f.read())
    check("F7 leaves the keys in the text", True, focused(editor))

    # Tab into the list; each key that moves through it moves the caret to the message's line,
    # while the list keeps the focus.
    keys("Tab")
    check("Tab reaches the check results", True,
          wait_for(lambda: focused(results) or any(focused(c) for c in results), lambda f: f))
    last_line = broken.count("\n") + 1
    moves = [("Down", None), ("End", last_line), ("Home", 1), ("End", last_line)]
    for key, line in moves:
        keys(key)
        if line is not None:
            check("%s: the caret follows to line %d" % (key, line), line_offset(broken, line),
                  wait_for(lambda: text.caretOffset, lambda o, line=line: o == line_offset(broken, line)))
        else:
            check("%s: the caret follows to the message's line" % key, 0,
                  wait_for(lambda: text.caretOffset, lambda o: o == 0))
        check("%s: the list keeps the focus" % key, (True, False),
              (focused(results) or any(focused(c) for c in results), focused(editor)))
    keys("Return")
    check("Enter gives the keys to the text", True, wait_for(lambda: focused(editor), lambda f: f))
    check("Enter leaves the caret on the message's line", line_offset(broken, last_line), text.caretOffset)

    # Ctrl+H opens Replace; Escape closes it.
    keys("ctrl+h")
    replace = wait_for(lambda: first(app, lambda n: n.getRole() == pyatspi.ROLE_DIALOG and n.name == "Replace" and
                                     n.getState().contains(pyatspi.STATE_SHOWING)),
                       lambda n: n is not None)
    check("Ctrl+H opens Replace", True, replace is not None)
    keys("Escape")
    check("the text is as Ctrl+H found it", broken, text.getText(0, -1))

    # Back to the loaded text; Save is heard.
    check("Undo goes back to the loaded text", loaded, undo_back_to(window, text, loaded, 4))
    keys("ctrl+s")
    table = sys.argv[2].rsplit("/", 1)[-1]
    check("the save is heard", "Saved " + table, heard.wait(2)[-1])
    keys("ctrl+alt+x")

    if FAILURES:
        print(len(FAILURES), "failure(s)")
        return 1
    print("all keyboard and screen-reader checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
