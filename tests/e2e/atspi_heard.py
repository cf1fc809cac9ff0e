"""What a blind user hears of the running editor: the screen reader Orca's own speech (its debug
log), with real key presses (xdotool) and a window manager.

   atspi_heard.py <the table> <another version of the table> <Orca's debug log>

Each outcome that moves no focus must be spoken: the guessed code page, the check's count, a
save that fails and one that writes, Find's "not found", Replace All's count, another program's
change and the reload. Every wait has a timeout; failures are printed and counted.
"""
import shutil
import subprocess
import sys

import pyatspi

from atspi_check import FAILURES, application, check, first, keys, wait_for
from orca_speech import Speech


def typed(text):
    subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)


def heard(speech, what, text, *key_names, timeout=20.0):
    """Presses the keys and checks that Orca then says something holding `text`."""
    speech.mark()
    if key_names:
        keys(*key_names)
    said = speech.wait_for(text, timeout)
    check(what, True, said is not None)
    if said is None:
        print("  Orca said:", speech.since_mark())
    return said


def main():
    table, theirs, log = sys.argv[1:4]
    name = table.rsplit("/", 1)[-1]
    speech = Speech(log)
    app = wait_for(application, lambda a: a is not None, timeout=30)
    if app is None:
        print("FATAL: the application is not on the accessibility bus")
        return 1
    editor = wait_for(lambda: first(app, lambda n: n.name == "entry lines"), lambda n: n is not None)
    if editor is None:
        print("FATAL: no accessible named 'entry lines'")
        return 1
    text = editor.queryText()
    loaded = wait_for(lambda: text.getText(0, -1), lambda t: t.startswith("[HELLO]"))

    # The table's letters are Cyrillic: the guess is spoken once the window is shown.
    heard(speech, "the guessed code page is spoken", "is shown in Cyrillic (windows-1251)", timeout=30)
    speech.mark()

    # An empty line fails the check: F7 speaks the count, Save speaks that it did not save. (A
    # screen reader holds each plain key for a moment while menu keys act at once: each key's
    # effect is waited for before the next command.)
    keys("ctrl+Home", "Return")
    wait_for(lambda: text.getText(0, -1), lambda t: t == "\n" + loaded)
    heard(speech, "F7's count is spoken", "3 problems found", "F7")
    heard(speech, "a save that fails is spoken", "Not saved: 3 problems found", "ctrl+s")

    # Tab enters the check results: the first message is read out; the first Down reads the
    # second; Shift+Tab goes back to the text.
    heard(speech, "entering the check results reads the first message", "line number: 0", "Tab")
    heard(speech, "the first Down reads the second message", "name is not inside", "Down")
    keys("shift+Tab")

    # The question before the edits are given up names the table; Escape keeps them.
    heard(speech, "the question names the table", "Save the changes to " + name, "ctrl+n")
    keys("Escape")
    wait_for(lambda: first(app, lambda n: n.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT) and
                           n.getState().contains(pyatspi.STATE_SHOWING)), lambda d: d is None)
    keys("ctrl+z")
    check("Undo takes the empty line back", loaded, wait_for(lambda: text.getText(0, -1), lambda t: t == loaded))
    heard(speech, "a save that writes is spoken", "Saved " + name, "ctrl+s")

    # Shift+F1 opens the help, whose lines Down reads one by one; Escape closes it.
    heard(speech, "the help is a named text", "jmq editor help", "shift+F1")
    heard(speech, "Down reads the help's next line", "Each entry of a table", "Down")
    keys("Escape")

    # Find Next with a text that is nowhere: the window stays as it was, the screen reader says so.
    keys("ctrl+f")
    typed("nowhere")
    heard(speech, "Find's 'not found' is spoken", '"nowhere" not found', "Return")
    keys("Escape")

    # Replace All: the count.
    keys("ctrl+h")
    typed("entry")
    keys("alt+p")
    typed("item")
    heard(speech, "Replace All's count is spoken", "2 replaced", "alt+a")
    keys("Escape")
    keys("ctrl+z", "ctrl+z")
    check("Undo takes the replacements back", loaded,
          wait_for(lambda: text.getText(0, -1), lambda t: t == loaded))

    # Another program writes the table: the notice is spoken with its keys; Alt+R reloads.
    speech.mark()
    shutil.copyfile(theirs, table)
    said = heard(speech, "another program's change is spoken", "changed by another program")
    check("the notice's keys are spoken", True, said is not None and "Alt+R: Reload." in said)
    heard(speech, "the reload is spoken", "Reloaded " + name, "alt+r")

    keys("ctrl+alt+x")
    if FAILURES:
        print(len(FAILURES), "failure(s)")
        return 1
    print("all checks of what Orca says passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
