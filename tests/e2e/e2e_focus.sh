#!/usr/bin/env bash
# Where the keys go after the dialogs and loads of the real jmq-editor, as a keyboard-only user
# meets them: a window manager (openbox) and the screen reader Orca run as on a desktop, the
# keys are real (xdotool) and the focus is read through AT-SPI (atspi_focus.py).
#
#   e2e_focus.sh <jmq-editor> <jmq> [opens]
set -uo pipefail

source "$(dirname "$0")/atspi_session.sh"

for t in a b; do
  printf '[T%s] table %s, entry %s\n' "$t" "$t" 1 "$t" "$t" 2 >"$WORK/$t.jmq.txt"
  "$JMQ_BIN" build -o "$WORK/$t.jmq" "$WORK/$t.jmq.txt" || { echo "FATAL: jmq build failed" >&2; exit 1; }
done

start_window_manager
start_screen_reader
start_accessible_editor "$WORK/a.jmq"

/usr/bin/python3 "$HERE/atspi_focus.py" "$WORK/a.jmq" "$WORK/b.jmq" "${3:-20}"
status=$?
finish "$status"
