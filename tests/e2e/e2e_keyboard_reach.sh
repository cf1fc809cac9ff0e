#!/usr/bin/env bash
# The keyboard-only and screen-reader roads through the real jmq-editor: the check by F7, the
# check results browsed by the arrow keys, Replace by Ctrl+H, and the outcomes a screen reader
# hears. The editor runs on a private X server (Xvfb) with a private D-Bus session and its
# accessibility bus; xdotool presses real keys and atspi_reach.py listens through AT-SPI.
#
#   e2e_keyboard_reach.sh <jmq-editor> <jmq>
set -uo pipefail

# Everything runs inside its own session bus, which ends with the script.
if [ -z "${JMQ_PRIVATE_SESSION:-}" ]; then
  exec env JMQ_PRIVATE_SESSION=1 dbus-run-session -- bash "$0" "$@"
fi

EDITOR_BIN=$1
JMQ_BIN=$2
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
PIDS=()

cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
PIDS+=($!)
for _ in $(seq 200); do
  [ -s "$WORK/display" ] && break
  sleep 0.05
done
[ -s "$WORK/display" ] || { echo "FATAL: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$WORK/display")"

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/atspi.log" 2>&1 &
PIDS+=($!)

# Sixty entries: a message about the first line and one about the last are far apart, so that
# following them scrolls the editor.
for i in $(seq -w 1 60); do printf '[K%s] text %s\n' "$i" "$i"; done >"$WORK/lines.txt"
"$JMQ_BIN" build -o "$WORK/table.jmq" "$WORK/lines.txt" || { echo "FATAL: jmq build failed" >&2; exit 1; }

XDG_STATE_HOME="$WORK/state" XDG_CONFIG_HOME="$WORK/config" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  "$EDITOR_BIN" "$WORK/table.jmq" >"$WORK/editor.log" 2>&1 &
EDITOR_PID=$!
PIDS+=($EDITOR_PID)

/usr/bin/python3 "$HERE/atspi_reach.py" "$WORK/lines.txt" "$WORK/table.jmq"
status=$?

# Exit was pressed last: the editor ends by itself, with 0.
for _ in $(seq 300); do
  kill -0 "$EDITOR_PID" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$EDITOR_PID" 2>/dev/null; then
  echo "FAIL: the editor did not end after Exit" >&2
  kill "$EDITOR_PID" 2>/dev/null
  status=1
fi
wait "$EDITOR_PID"
code=$?
[ "$code" -eq 0 ] || { echo "FAIL: exit code $code" >&2; status=1; }
if grep -q -E 'ERROR: (Address|Leak)Sanitizer|runtime error' "$WORK/editor.log"; then
  echo "FAIL: sanitizer report:" >&2
  cat "$WORK/editor.log" >&2
  status=1
fi
exit "$status"
