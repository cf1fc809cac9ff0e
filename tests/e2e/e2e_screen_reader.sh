#!/usr/bin/env bash
# What a blind user hears of the real jmq-editor: the screen reader Orca runs with its speech
# going to its debug log, on a private X server (Xvfb) with a window manager (openbox) and a
# private D-Bus session with its accessibility bus; xdotool presses real keys and
# atspi_heard.py reads what Orca said; then the editor is ended with an edit unsaved and
# started again, and Orca must say that the edit was restored.
#
#   e2e_screen_reader.sh <jmq-editor> <jmq>
set -uo pipefail

source "$(dirname "$0")/atspi_session.sh"

# Russian texts: the editor guesses windows-1251 and says so.
printf '%s\n' "[HELLO] first entry" "[WORLD] второй entry: перевод игры на русский язык." |
  "$JMQ_BIN" build --codepage windows-1251 -o "$WORK/table.jmq" - || { echo "FATAL: jmq build failed" >&2; exit 1; }
printf '%s\n' "[HELLO] their entry" | "$JMQ_BIN" build -o "$WORK/theirs.jmq" - ||
  { echo "FATAL: jmq build failed" >&2; exit 1; }

start_window_manager
start_screen_reader
start_accessible_editor "$WORK/table.jmq"

/usr/bin/python3 "$HERE/atspi_heard.py" outcomes "$WORK/table.jmq" "$WORK/theirs.jmq" "$WORK/orca.log"
status=$?

# Ended from outside with an edit unsaved: the edit is kept in a recovery copy, which the next
# start offers.
kill -TERM "$EDITOR_PID"
editor_ended || status=1
if [ "$status" -eq 0 ]; then
  start_accessible_editor "$WORK/table.jmq"
  /usr/bin/python3 "$HERE/atspi_heard.py" restored "$WORK/table.jmq" "$WORK/orca.log"
  status=$?
fi
finish "$status"
