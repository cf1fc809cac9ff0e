# The setting of the AT-SPI end-to-end tests, sourced by them: a private D-Bus session with the
# accessibility bus, a private X server (Xvfb), the editor started there with accessibility on,
# and the check of how it ended. The sourcing script is run as
#
#   SCRIPT <jmq-editor> <jmq>
#
# and finds EDITOR_BIN, JMQ_BIN, HERE (its folder) and WORK (a folder removed at the end).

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

# Starts the editor on the table; whatever it keeps between runs stays in the work folder.
start_accessible_editor() { # table
  XDG_STATE_HOME="$WORK/state" XDG_CONFIG_HOME="$WORK/config" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    "$EDITOR_BIN" "$1" >"$WORK/editor.log" 2>&1 &
  EDITOR_PID=$!
  PIDS+=($EDITOR_PID)
}

# Exit was pressed last: the editor ends by itself, with 0 and no sanitizer report. Exits the
# script with `status` (the checks' outcome), or 1 when the end was not as it should be.
finish() { # status
  local status=$1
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
  local code=$?
  [ "$code" -eq 0 ] || { echo "FAIL: exit code $code" >&2; status=1; }
  if grep -q -E 'ERROR: (Address|Leak)Sanitizer|runtime error' "$WORK/editor.log"; then
    echo "FAIL: sanitizer report:" >&2
    status=1
  fi
  if [ "$status" -ne 0 ]; then
    echo "---- the editor's output:" >&2
    cat "$WORK/editor.log" >&2
    echo "---- the X server's output:" >&2
    cat "$WORK/xvfb.log" >&2
  fi
  exit "$status"
}
