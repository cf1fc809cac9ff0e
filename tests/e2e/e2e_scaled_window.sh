#!/usr/bin/env bash
# The real jmq-editor on a scaled 1280 x 800 screen with a window manager (openbox): the whole
# window, frame and all, fits the screen, and the check results' button is whole
# (atspi_fit.py).
#
#   e2e_scaled_window.sh <jmq-editor> <jmq> <scale>
set -uo pipefail

XVFB_SCREEN=1280x800x24
source "$(dirname "$0")/atspi_session.sh"

printf '%s\n' "[HELLO] first entry" "[WORLD] second entry" | "$JMQ_BIN" build -o "$WORK/table.jmq" - ||
  { echo "FATAL: jmq build failed" >&2; exit 1; }

start_window_manager
QT_SCALE_FACTOR=$3 start_accessible_editor "$WORK/table.jmq"

/usr/bin/python3 "$HERE/atspi_fit.py"
status=$?
finish "$status"
