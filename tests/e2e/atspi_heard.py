"""What a blind user hears of the running editor: the screen reader Orca's own speech (its debug
log), with real key presses (xdotool) and a window manager.

   atspi_heard.py outcomes <the table> <another version of the table> <Orca's debug log>
   atspi_heard.py restored <the table> <Orca's debug log>

Each outcome that moves no focus must be spoken, once: the guessed code page, the check's
count, a save that fails and one that writes, Find's "not found", Replace All's count, another
program's change and the reload ("outcomes", which ends with an edit left unsaved), and the
edits restored at the next start ("restored"). Every wait has a timeout; failures are printed
and counted.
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


def said_once(speech, what, text):
    """Checks that of all Orca said, one utterance holds `text` (in any case): a second one (the
    status line saying what a notice says) would have cut the first short."""
    times = [u for u in speech.all() if text.lower() in u.lower()]
    check(what, 1, len(times))
    if len(times) != 1:
        print("  Orca said:", times)


def editor_text(app):
    editor = wait_for(lambda: first(app, lambda n: n.name == "entry lines"), lambda n: n is not None)
    return editor.queryText() if editor is not None else None


def outcomes(table, theirs, log):
    name = table.rsplit("/", 1)[-1]
    speech = Speech(log)
    app = wait_for(application, lambda a: a is not None, timeout=30)
    if app is None:
        print("FATAL: the application is not on the accessibility bus")
        return 1
    text = editor_text(app)
    if text is None:
        print("FATAL: no accessible named 'entry lines'")
        return 1
    loaded = wait_for(lambda: text.getText(0, -1), lambda t: t.startswith("[HELLO]"))

    # The table's letters are Cyrillic: the guess is spoken once the window is shown, by its
    # notice (which names the Code page menu).
    guessed = "is shown in Cyrillic (windows-1251), the code page its letters are in"
    heard(speech, "the guessed code page is spoken", guessed, timeout=30)
    speech.mark()

    # An empty line fails the check: F7 speaks the count, Save speaks that it did not save. (A
    # screen reader holds each plain key for a moment while menu keys act at once: each key's
    # effect is waited for before the next command.)
    keys("ctrl+Home", "Return")
    wait_for(lambda: text.getText(0, -1), lambda t: t == "\n" + loaded)
    heard(speech, "F7's count is spoken", "3 problems found", "F7")
    said_once(speech, "the guessed code page is spoken once", "is shown in Cyrillic (windows-1251)")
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

    # An edit left unsaved, for the next start to restore.
    reloaded = wait_for(lambda: text.getText(0, -1), lambda t: t.startswith("[HELLO] their"))
    keys("ctrl+End")
    typed(" kept")
    check("the edit reaches the text", reloaded + " kept",
          wait_for(lambda: text.getText(0, -1), lambda t: t == reloaded + " kept"))
    return ended()


def restored(table, log):
    """The run before ended with an edit unsaved: the question offers it, Enter restores it."""
    name = table.rsplit("/", 1)[-1]
    speech = Speech(log)
    speech.mark()
    heard(speech, "the question offers the kept edits", "Restore them?", timeout=30)
    keys("Return")
    heard(speech, "the restored edits are spoken", "were restored into " + table)
    app = wait_for(application, lambda a: a is not None, timeout=30)
    text = editor_text(app) if app is not None else None
    check("the edit is restored", True, text is not None and
          wait_for(lambda: text.getText(0, -1), lambda t: t.endswith(" kept")).endswith(" kept"))
    # Heard once: the status line shows what the notice says without saying it again. (F7 is
    # spoken after whatever the window said when it came.)
    heard(speech, "F7's count is spoken", "no problems", "F7")
    said_once(speech, "the restored edits are spoken once", "restored")
    heard(speech, "a save that writes is spoken", "Saved " + name, "ctrl+s")
    keys("ctrl+alt+x")
    return ended()


def ended():
    if FAILURES:
        print(len(FAILURES), "failure(s)")
        return 1
    print("all checks of what Orca says passed")
    return 0


if __name__ == "__main__":
    if sys.argv[1] == "outcomes":
        sys.exit(outcomes(*sys.argv[2:5]))
    sys.exit(restored(*sys.argv[2:4]))
