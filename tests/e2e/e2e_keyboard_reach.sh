#!/usr/bin/env bash
# The keyboard-only and screen-reader roads through the real jmq-editor: the check by F7, the
# check results browsed by the arrow keys, Replace by Ctrl+H, and the outcomes a screen reader
# hears. The editor runs on a private X server (Xvfb) with a private D-Bus session and its
# accessibility bus; xdotool presses real keys and atspi_reach.py listens through AT-SPI.
#
#   e2e_keyboard_reach.sh <jmq-editor> <jmq>
set -uo pipefail

source "$(dirname "$0")/atspi_session.sh"

# Sixty entries: a message about the first line and one about the last are far apart, so that
# following them scrolls the editor.
for i in $(seq -w 1 60); do printf '[K%s] text %s\n' "$i" "$i"; done >"$WORK/lines.txt"
"$JMQ_BIN" build -o "$WORK/table.jmq" "$WORK/lines.txt" || { echo "FATAL: jmq build failed" >&2; exit 1; }

start_accessible_editor "$WORK/table.jmq"

/usr/bin/python3 "$HERE/atspi_reach.py" "$WORK/lines.txt" "$WORK/table.jmq"
status=$?
finish "$status"
