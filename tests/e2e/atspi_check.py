"""A screen reader's view of the running editor, through AT-SPI.

   atspi_check.py <the editor's text at start> <the table> <another version of the table>

Finds the application "jmq editor", reads the editor's text (in the code page the editor
guessed, which an alert names) and caret, follows typing and
caret moves made with xdotool, runs the check through the button's press action, checks
that no button is nameless, and finds the alert that another program's change of the table
brings, with its choices. Every wait has a timeout; failures are printed and counted.
"""
import shutil
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

FAILURES = []


def check(what, expected, actual):
    if expected == actual:
        print("ok:", what)
    else:
        FAILURES.append(what)
        print("FAIL:", what, "\n  expected:", repr(expected), "\n  actual:  ", repr(actual))


def wait_for(get, until, timeout=20.0):
    """The value of get() once until(value) holds, or the last value after the timeout."""
    end = time.monotonic() + timeout
    while True:
        try:
            value = get()
        except Exception:  # the tree is still being built
            value = None
        if value is not None and until(value):
            return value
        if time.monotonic() > end:
            return value
        time.sleep(0.1)


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "jmq editor":
            return app
    return None


def first(app, predicate):
    for node in walk(app):
        if predicate(node):
            return node
    return None


class Heard:
    """The text and caret events of the editor that a screen reader hears."""

    def __init__(self, source):
        self.source = source
        self.events = []
        for kind in ("object:text-changed:insert", "object:text-changed:delete", "object:text-caret-moved"):
            pyatspi.Registry.registerEventListener(self.hear, kind)

    def hear(self, event):
        if event.source == self.source:
            self.events.append((event.type, event.detail1, event.any_data))

    def wait(self, until, timeout=20.0):
        """Runs the event loop until until(events) holds; the events heard."""
        context = GLib.MainContext.default()
        end = time.monotonic() + timeout
        while not until(self.events) and time.monotonic() < end:
            while context.iteration(False):
                pass
            time.sleep(0.05)
        return self.events


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "30", *names], check=True)


def undo_back_to(window, text, loaded, most):
    """Ctrl+Z in the window, each once the one before has changed the text, until the editor's
    text is `loaded` (at most `most` times); the text it ends with."""
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False)
    for _ in range(most):
        now = text.getText(0, -1)
        if now == loaded:
            break
        keys("ctrl+z")
        wait_for(lambda: text.getText(0, -1), lambda t: t != now, timeout=10)
    return text.getText(0, -1)


def main():
    expected = sys.argv[1]
    app = wait_for(application, lambda a: a is not None, timeout=30)
    if app is None:
        print("FATAL: the application is not on the accessibility bus")
        return 1

    editor = wait_for(lambda: first(app, lambda n: n.name == "entry lines"), lambda n: n is not None)
    if editor is None:
        print("FATAL: no accessible named 'entry lines'")
        return 1
    state = editor.getState()
    check("the editor is editable multi-line text",
          (True, True), (state.contains(pyatspi.STATE_EDITABLE), state.contains(pyatspi.STATE_MULTI_LINE)))
    text = editor.queryText()
    check("the editor's text can be read", expected, text.getText(0, -1))
    guessed = wait_for(lambda: first(app, lambda n: n.getRole() == pyatspi.ROLE_ALERT and "windows-1251" in n.name),
                       lambda n: n is not None)
    check("the guessed code page is told in an alert", True, guessed is not None)
    check("the caret starts at offset 0", 0, text.caretOffset)

    # Follow the caret and the typing.
    # The window is found by its title, which names the table.
    check("the window's title names the table", "table.jmq \u2013 Velkmar JMQ editor",
          getattr(first(app, lambda n: n.getRole() == pyatspi.ROLE_FRAME), "name", None))
    window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^table\\.jmq .* Velkmar JMQ editor$"],
                            capture_output=True, text=True, timeout=30).stdout.split()[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False)
    keys("ctrl+End")
    check("the caret follows Ctrl+End", len(expected),
          wait_for(lambda: text.caretOffset, lambda o: o == len(expected)))
    heard = Heard(editor)
    subprocess.run(["xdotool", "type", "--delay", "30", "!"], check=True)
    check("typing is followed", expected + "!", wait_for(lambda: text.getText(0, -1), lambda t: t.endswith("!")))
    events = heard.wait(lambda e: any(kind.startswith("object:text-caret-moved") for kind, _, _ in e))
    check("the typed character is heard where it went",
          [("object:text-changed:insert", len(expected), "!")],
          [e for e in events if e[0].startswith("object:text-changed")])
    check("the caret is heard after it", len(expected) + 1,
          next((offset for kind, offset, _ in reversed(events) if kind.startswith("object:text-caret-moved")), None))
    line = text.getTextAtOffset(text.caretOffset, pyatspi.TEXT_BOUNDARY_LINE_START)
    check("the caret's line can be read", expected.split("\n")[-1] + "!", line[0].rstrip("\n"))

    # An empty line fails the check, which shows the panel with its close button.
    keys("Return")
    check_button = first(app, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "syntax check")
    if check_button is None:
        FAILURES.append("syntax check button")
        print("FAIL: no button named 'syntax check'")
    else:
        check_button.queryAction().doAction(0)
    close = wait_for(lambda: first(app, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Close check results"),
                     lambda n: n is not None)
    check("the panel's close button says what it closes", "Close check results", close.name if close is not None else None)

    buttons = [n for n in walk(app) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and
               n.getState().contains(pyatspi.STATE_SHOWING)]
    names = sorted(n.name for n in buttons)
    check("no button is nameless", [], [n for n in names if not n.strip()])
    check("the toolbar's buttons are named by their commands",
          True, {"Open", "Save", "Undo", "Redo", "Cut", "Copy", "Paste", "Find", "Replace",
                 "syntax check", "Close check results"} <= set(names))
    print("buttons:", names)

    # The toolbar's separators are heard as separators, not as nameless frames; scroll bars and
    # the progress bar have names.
    toolbar = first(app, lambda n: n.getRole() == pyatspi.ROLE_TOOL_BAR)
    shown = [c.getRoleName() for c in toolbar if c.getState().contains(pyatspi.STATE_SHOWING)] if toolbar else []
    b, s = "push button", "separator"
    check("the toolbar holds buttons and separators", [b, b, s, b, b, s, b, b, b, s, b, b, b], shown)
    bars = [n for n in walk(app) if n.getRole() in (pyatspi.ROLE_SCROLL_BAR, pyatspi.ROLE_PROGRESS_BAR)]
    check("no scroll bar or progress bar is nameless", [], [n.getRoleName() for n in bars if not n.name.strip()])
    check("the editor's scroll bar is named", True, "entry lines, vertical" in [n.name for n in bars])
    check("the progress bar is named", ["load and save progress"],
          [n.name for n in bars if n.getRole() == pyatspi.ROLE_PROGRESS_BAR])

    # Another program writes the table: an alert says so, with its choices as named buttons.
    shutil.copyfile(sys.argv[3], sys.argv[2])
    def changed_alert():
        return first(app, lambda n: n.getRole() == pyatspi.ROLE_ALERT and "changed by another program" in n.name and
                     n.getState().contains(pyatspi.STATE_SHOWING))
    alert = wait_for(changed_alert, lambda n: n is not None)
    check("another program's change is an alert", True, alert is not None)
    if alert is not None:
        choices = {n.name: n for n in walk(alert) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON}
        check("the alert's choices are named buttons", ["Keep mine", "Reload"], sorted(choices))
        if "Keep mine" in choices:
            choices["Keep mine"].queryAction().doAction(0)
            check("Keep mine takes the alert away", False,
                  wait_for(lambda: changed_alert() is not None, lambda showing: not showing))

    # Back to the text as loaded, so that Exit asks nothing and the editor ends by itself.
    check("Undo is followed back to the loaded text", expected, undo_back_to(window, text, expected, 6))
    keys("ctrl+alt+x")

    if FAILURES:
        print(len(FAILURES), "failure(s)")
        return 1
    print("all accessibility checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
