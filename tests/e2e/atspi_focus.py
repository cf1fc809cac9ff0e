"""Where the keys go after dialogs and loads in the running editor, under a window manager,
read through AT-SPI: the main window must be active and the editor focused.

   atspi_focus.py <table A> <table B> <opens>

Opens A and B in turn by Ctrl+O, the name and Enter, `opens` times; then Save As cancelled,
Find and Replace closed by Escape, the question about unsaved edits answered Cancel and the
About box closed. Every wait has a timeout; failures are printed and counted.
"""
import subprocess
import sys
import time

import pyatspi

from atspi_check import FAILURES, application, check, first, keys, wait_for


def typed(text):
    subprocess.run(["xdotool", "type", "--delay", "20", text], check=True)


def has(node, state):
    try:
        return node.getState().contains(state)
    except Exception:
        return False


def showing_dialog(app, name=None):
    return first(app, lambda n: n.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT, pyatspi.ROLE_FILE_CHOOSER)
                 and has(n, pyatspi.STATE_SHOWING) and (name is None or name in n.name))


def keys_back(frame, editor, timeout=10.0):
    """Whether the window becomes active with the editor focused within the timeout."""
    return wait_for(lambda: has(frame, pyatspi.STATE_ACTIVE) and has(editor, pyatspi.STATE_FOCUSED),
                    lambda back: back, timeout=timeout)


def main():
    tables = sys.argv[1:3]
    opens = int(sys.argv[3])
    app = wait_for(application, lambda a: a is not None, timeout=30)
    if app is None:
        print("FATAL: the application is not on the accessibility bus")
        return 1
    editor = wait_for(lambda: first(app, lambda n: n.name == "entry lines"), lambda n: n is not None)
    frame = first(app, lambda n: n.getRole() == pyatspi.ROLE_FRAME)
    if editor is None or frame is None:
        print("FATAL: no editor or no frame")
        return 1
    text = editor.queryText()
    check("the editor has the keys at start", True, keys_back(frame, editor, timeout=30))

    back = 0
    for i in range(opens):
        table = tables[i % 2]
        with open(table + ".txt", encoding="utf-8") as f:
            expected = f.read().rstrip("\n")
        keys("ctrl+o")
        dialog = wait_for(lambda: showing_dialog(app), lambda d: d is not None)
        if dialog is None:
            check("open %d: Ctrl+O shows the Open dialog" % (i + 1), True, False)
            continue
        time.sleep(0.3)
        typed(table)
        keys("Return")
        loaded = wait_for(lambda: text.getText(0, -1), lambda t: t == expected)
        if loaded != expected:
            check("open %d: the table is loaded" % (i + 1), expected, loaded)
            continue
        if keys_back(frame, editor):
            back += 1
        else:
            print("open %d: active %s, editor focused %s" % (i + 1, has(frame, pyatspi.STATE_ACTIVE),
                                                             has(editor, pyatspi.STATE_FOCUSED)))
    check("the keys are back in the editor after every open", opens, back)

    # Other dialogs, each left without doing anything.
    roads = [
        ("Save As cancelled", ["alt+f", "a"], None, ["Escape"]),
        ("Find closed", ["ctrl+f"], "Find", ["Escape"]),
        ("Replace closed", ["ctrl+h"], "Replace", ["Escape"]),
        ("About closed", ["F1"], None, ["Return"]),
    ]
    for what, open_keys, name, close_keys in roads:
        keys(*open_keys)
        dialog = wait_for(lambda: showing_dialog(app, name), lambda d: d is not None)
        check(what + ": the dialog shows", True, dialog is not None)
        time.sleep(0.3)
        keys(*close_keys)
        check(what + ": the keys are back in the editor", True, keys_back(frame, editor))

    # A question: an edit, then New asks about it; Cancel keeps the edit.
    typed("x")
    keys("ctrl+n")
    question = wait_for(lambda: showing_dialog(app), lambda d: d is not None)
    check("New asks about the edit", True, question is not None)
    time.sleep(0.3)
    keys("Escape")
    check("the question cancelled: the keys are back in the editor", True, keys_back(frame, editor))
    keys("ctrl+z")

    keys("ctrl+alt+x")
    if FAILURES:
        print(len(FAILURES), "failure(s)")
        return 1
    print("all focus checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
