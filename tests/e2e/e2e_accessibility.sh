#!/usr/bin/env bash
# What a screen reader sees of the real jmq-editor: the editor on a private X server (Xvfb),
# a private D-Bus session with the accessibility bus, and a client reading it through AT-SPI
# (atspi_check.py).
#
#   e2e_accessibility.sh <jmq-editor> <jmq>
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

# The accessibility bus of this session; the editor's bridge finds it through the session bus.
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/atspi.log" 2>&1 &
PIDS+=($!)

# A line in Russian: the editor takes the table for windows-1251, and a screen reader reads its
# letters.
WORLD="[WORLD] Второй текст: перевод игры на русский язык."
printf '%s\n' "[HELLO] first entry" "$WORLD" | "$JMQ_BIN" build --codepage windows-1251 -o "$WORK/table.jmq" - ||
  { echo "FATAL: jmq build failed" >&2; exit 1; }
printf '%s\n' "[HELLO] their entry" | "$JMQ_BIN" build -o "$WORK/theirs.jmq" - ||
  { echo "FATAL: jmq build failed" >&2; exit 1; }

# Whatever the editor keeps between runs stays in the work folder.
XDG_STATE_HOME="$WORK/state" XDG_CONFIG_HOME="$WORK/config" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  "$EDITOR_BIN" "$WORK/table.jmq" >"$WORK/editor.log" 2>&1 &
EDITOR_PID=$!
PIDS+=($EDITOR_PID)

/usr/bin/python3 "$HERE/atspi_check.py" "[HELLO] first entry"$'\n'"$WORLD" "$WORK/table.jmq" "$WORK/theirs.jmq"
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
