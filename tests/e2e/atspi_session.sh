# The setting of the AT-SPI end-to-end tests, sourced by them: a private D-Bus session with the
# accessibility bus, a private X server (Xvfb), the editor started there with accessibility on,
# and the check of how it ended. The sourcing script is run as
#
#   SCRIPT <jmq-editor> <jmq>
#
# and finds EDITOR_BIN, JMQ_BIN, HERE (its folder) and WORK (a folder removed at the end). The
# screen is XVFB_SCREEN (width x height x depth) when the script sets it before sourcing.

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
  # Not all of them are this shell's children (Orca is its terminal's): wait until they are gone.
  for pid in "${PIDS[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  done
  rm -rf "$WORK"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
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

# A window manager (openbox), for the activation and focus of windows as a desktop gives them:
# without one, a window closing leaves the keyboard focus wherever X leaves it.
start_window_manager() {
  openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
  PIDS+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  echo "FATAL: the window manager did not start; its output:" >&2
  cat "$WORK/openbox.log" >&2
  exit 1
}

# The screen reader Orca, its speech going to its debug log ($WORK/orca.log) and nowhere else:
# no speech server is started (SPEECHD_CMD names a command that refuses) and no sound device is
# needed. Orca writes its log line by line only to a terminal, so it runs in one (script), which
# copies every line into the log at once. Its settings and caches stay in the work folder.
start_screen_reader() {
  if pgrep -u "$(id -u)" -x orca >/dev/null; then
    echo "FATAL: another Orca runs for this user; Orca allows only one" >&2
    exit 1
  fi
  mkdir -p "$WORK/orca/prefs" "$WORK/orca/data" "$WORK/orca/cache"
  # Speech and what led to it, not every detail of every event: a screen reader busy writing its
  # log answers the keys the editor asks it about too late (the editor then waits for it).
  printf 'import orca.debug\norca.debug.debugLevel = orca.debug.LEVEL_INFO\n' >"$WORK/orca/prefs/orca-customizations.py"
  SPEECHD_CMD=/bin/false XDG_DATA_HOME="$WORK/orca/data" XDG_CACHE_HOME="$WORK/orca/cache" \
    XDG_CONFIG_HOME="$WORK/orca" script -q -f -e -c "exec orca --user-prefs $WORK/orca/prefs --debug-file /dev/tty" \
    "$WORK/orca.log" </dev/null >/dev/null 2>&1 &
  local terminal=$!
  PIDS+=($terminal)
  for _ in $(seq 300); do
    if grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$WORK/orca.log" 2>/dev/null; then
      # Orca itself, so that it ends with the test: it outlives its terminal for a while.
      PIDS+=($(pgrep -P "$terminal"))
      return 0
    fi
    sleep 0.1
  done
  echo "FATAL: Orca did not start; its output:" >&2
  tail -n 40 "$WORK/orca.log" >&2
  exit 1
}

# Starts the editor on the table; whatever it keeps between runs stays in the work folder.
start_accessible_editor() { # table
  XDG_STATE_HOME="$WORK/state" XDG_CONFIG_HOME="$WORK/config" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    "$EDITOR_BIN" "$1" >"$WORK/editor.log" 2>&1 &
  EDITOR_PID=$!
  PIDS+=($EDITOR_PID)
}

# The editor was told to end (Exit, a signal): it ends by itself, with 0 and no sanitizer
# report. Returns 1, after saying why, when the end was not as it should be.
editor_ended() {
  for _ in $(seq 300); do
    kill -0 "$EDITOR_PID" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$EDITOR_PID" 2>/dev/null; then
    echo "FAIL: the editor did not end" >&2
    kill "$EDITOR_PID" 2>/dev/null
    return 1
  fi
  wait "$EDITOR_PID"
  local code=$?
  [ "$code" -eq 0 ] || { echo "FAIL: exit code $code" >&2; return 1; }
  if grep -q -E 'ERROR: (Address|Leak)Sanitizer|runtime error' "$WORK/editor.log"; then
    echo "FAIL: sanitizer report:" >&2
    return 1
  fi
  return 0
}

# Exit was pressed last: exits the script with `status` (the checks' outcome), or 1 when the
# editor did not end as it should (editor_ended).
finish() { # status
  local status=$1
  editor_ended || status=1
  if [ "$status" -ne 0 ]; then
    echo "---- the editor's output:" >&2
    cat "$WORK/editor.log" >&2
    echo "---- the X server's output:" >&2
    cat "$WORK/xvfb.log" >&2
  fi
  exit "$status"
}
