#!/usr/bin/env bash
# What a screen reader sees of the real jmq-editor: the editor on a private X server (Xvfb),
# a private D-Bus session with the accessibility bus, and a client reading it through AT-SPI
# (atspi_check.py).
#
#   e2e_accessibility.sh <jmq-editor> <jmq>
set -uo pipefail

source "$(dirname "$0")/atspi_session.sh"

# A line in Russian: the editor takes the table for windows-1251, and a screen reader reads its
# letters.
WORLD="[WORLD] Второй текст: перевод игры на русский язык."
printf '%s\n' "[HELLO] first entry" "$WORLD" | "$JMQ_BIN" build --codepage windows-1251 -o "$WORK/table.jmq" - ||
  { echo "FATAL: jmq build failed" >&2; exit 1; }
printf '%s\n' "[HELLO] their entry" | "$JMQ_BIN" build -o "$WORK/theirs.jmq" - ||
  { echo "FATAL: jmq build failed" >&2; exit 1; }

start_accessible_editor "$WORK/table.jmq"

/usr/bin/python3 "$HERE/atspi_check.py" "[HELLO] first entry"$'\n'"$WORLD" "$WORK/table.jmq" "$WORK/theirs.jmq"
status=$?
finish "$status"
