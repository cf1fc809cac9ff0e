#!/usr/bin/env bash
# End-to-end tests of the real jmq-editor on a private X server.
#
#   e2e_mainwindow.sh <jmq-editor> <jmq> [screenshot.png]
#
# Starts Xvfb on a free display, runs the editor there (platform xcb), drives it with xdotool
# and reads the editor's text through Select all + Copy and xclip. Saved files are compared
# byte for byte with tables that the jmq tool builds from the expected lines. Every wait has a
# timeout; a failure prints what was expected and what was found and exits non-zero.
set -uo pipefail

EDITOR_BIN=$1
JMQ_BIN=$2
SCREENSHOT=${3:-}

WORK=$(mktemp -d)
# Recovery copies of the editors started here stay in the test's folder.
export XDG_STATE_HOME="$WORK/state"
XVFB_PID=""
EDITOR_PID=""
FAILURES=0

cleanup() {
  [ -n "$EDITOR_PID" ] && kill "$EDITOR_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  FAILURES=$((FAILURES + 1))
}

die() {
  echo "FATAL: $*" >&2
  exit 1
}

expect_eq() { # what expected actual
  if [ "$2" == "$3" ]; then echo "ok: $1"; else fail "$1"$'\n'"  expected: $(printf %q "$2")"$'\n'"  actual:   $(printf %q "$3")"; fi
}

# ---- the X server ----------------------------------------------------------------------------
start_x() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
  XVFB_PID=$!
  for _ in $(seq 200); do
    [ -s "$WORK/display" ] && break
    sleep 0.05
  done
  [ -s "$WORK/display" ] || die "Xvfb did not start: $(cat "$WORK/xvfb.log")"
  export DISPLAY=":$(head -n1 "$WORK/display")"
}

# ---- windows and keys ----------------------------------------------------------------------
# The id of the visible window whose name matches the regular expression, waiting up to 30 s.
wait_window() {
  timeout 30 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n1
}

# Waits for the editor's main window and puts its id in the caller's $win: a test cannot go
# on without it.
wait_main_window() { # [what came before it]
  win=$(wait_window "$MAIN_TITLE") || true
  [ -n "$win" ] || die "the main window did not appear${1:+ $1}: $(cat "$WORK/editor.log")"
}

# Whether a visible window of that name exists right now.
window_exists() {
  [ -n "$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)" ]
}

# Waits until no visible window matches, up to 10 s.
wait_window_gone() {
  for _ in $(seq 200); do
    window_exists "$1" || return 0
    sleep 0.05
  done
  return 1
}

focus() { xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"; }

keys() { xdotool key --delay 30 "$@"; }

type_text() { xdotool type --delay 30 "$1"; }

click_at() { # x y
  xdotool mousemove --sync "$1" "$2" click 1
}

# Window geometry as "X Y W H".
geometry() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y $WIDTH $HEIGHT"
}

# ---- the editor ----------------------------------------------------------------------------
# The main window's title ends in the program's name; before it stands the table's name.
MAIN_TITLE='Velkmar JMQ editor$'
DASH=$'\xe2\x80\x93'
BOX_TITLE='^jmq editor$'

start_editor() {
  QT_QPA_PLATFORM=xcb "$EDITOR_BIN" "$@" >"$WORK/editor.log" 2>&1 &
  EDITOR_PID=$!
}

# The same, started in the work folder, so that a name can be given as it is.
start_editor_in_work() {
  (cd "$WORK" && QT_QPA_PLATFORM=xcb exec "$EDITOR_BIN" "$@") >"$WORK/editor.log" 2>&1 &
  EDITOR_PID=$!
}

# Waits up to 30 s for the editor to end after `how` (Exit, SIGTERM) and checks its exit code
# (0 unless given) and its log.
expect_editor_ended() { # how [exit code]
  local code=${2:-0}
  local ended=""
  for _ in $(seq 600); do
    kill -0 "$EDITOR_PID" 2>/dev/null || { ended=yes; break; }
    sleep 0.05
  done
  if [ -z "$ended" ]; then
    fail "the editor did not end after $1"
    return
  fi
  wait "$EDITOR_PID"
  expect_eq "exit code after $1" "$code" "$?"
  EDITOR_PID=""
  if [ -s "$WORK/editor.log" ]; then
    if grep -q -E 'ERROR: (Address|Leak)Sanitizer|runtime error' "$WORK/editor.log"; then
      fail "sanitizer report:"$'\n'"$(cat "$WORK/editor.log")"
    fi
  fi
}

# Ends the editor through Exit (Ctrl+Alt+X).
quit_editor() {
  focus "$1"
  keys ctrl+alt+x
  expect_editor_ended Exit
}

# The editor's whole text, read through Select all, Copy and the clipboard.
editor_text() {
  local win=$1 marker="<clipboard not set $RANDOM>"
  printf %s "$marker" | xclip -selection clipboard -i
  focus "$win"
  keys ctrl+a ctrl+c
  local text=""
  for _ in $(seq 200); do
    text=$(xclip -o -selection clipboard 2>/dev/null)
    [ "$text" != "$marker" ] && break
    sleep 0.05
  done
  printf %s "$text"
}

# A table built by the jmq tool from entry lines (one argument per line).
make_table() { # file lines...
  local out=$1
  shift
  printf '%s\n' "$@" | "$JMQ_BIN" build -o "$out" - || die "jmq build failed for $out"
}

# The same in another code page.
make_table_in() { # code page, file, lines...
  local codepage=$1 out=$2
  shift 2
  printf '%s\n' "$@" | "$JMQ_BIN" build --codepage "$codepage" -o "$out" - || die "jmq build failed for $out"
}

# Puts text on the clipboard, as another program would.
put_clipboard() { printf %s "$1" | xclip -selection clipboard -i; }

# Types letters that the keyboard map lacks at the end of the text, one at a time, each waited
# for. xdotool binds a spare key to each such letter in turn, and the editor reads the key map
# when it handles the key: a key handled only after the spare key was bound again (a loaded
# machine) comes out as another letter or none. A letter that did not arrive is typed again;
# a letter the editor never takes still fails.
type_letters_at_end() { # window text
  local win=$1 text=$2 typed i ch
  typed=$(editor_text "$win")
  for ((i = 0; i < ${#text}; i++)); do
    ch=${text:i:1}
    for _ in 1 2 3; do
      keys ctrl+End
      type_text "$ch"
      [ "$(editor_text "$win")" == "$typed$ch" ] && break
      keys ctrl+End
      [ "$(editor_text "$win")" == "$typed" ] || keys BackSpace # a wrong letter arrived
    done
    typed=$typed$ch
  done
  keys ctrl+End
}

# Replaces the caret's line: to its start, select to its end, type the new text.
retype_line() { # text
  keys Home shift+End
  type_text "$1"
}

# The window carries the program's icon at every installed size (the toolkit's default has
# none), as the window manager reads it.
check_window_icon() { # window
  local sizes
  sizes=$(xprop -len 100000000 -id "$1" _NET_WM_ICON | sed -n 's/.*Icon (\([0-9]*\) x \([0-9]*\)).*/\1x\2/p' |
    sort -n | paste -sd' ')
  expect_eq "the window shows the program's icon" "16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256" "$sizes"
}

# Waits up to 5 s for the window's title to become `expected`, then checks it.
expect_title() { # what window expected
  local title
  for _ in $(seq 100); do
    title=$(xdotool getwindowname "$2" 2>/dev/null)
    [ "$title" == "$3" ] && break
    sleep 0.05
  done
  expect_eq "$1" "$3" "$title"
}

# ---- the tests ----------------------------------------------------------------------------
# A message box that must come before the main window: checks the order and answers with Return.
answer_box_before_main_window() { # "what fails when there is none" "what the box is"
  local box
  box=$(wait_window "$BOX_TITLE") || true
  if [ -z "$box" ]; then fail "$1"; return; fi
  if window_exists "$MAIN_TITLE"; then fail "the main window was shown before $2"; else echo "ok: $2 comes before the main window"; fi
  focus "$box"
  keys Return
}

test_edit_check_and_save() {
  local table="$WORK/table.jmq"
  make_table "$table" "[HELLO] first entry" "[WORLD] second entry"
  start_editor "$table"
  local win
  wait_main_window
  check_window_icon "$win"
  expect_title "the title names the table" "$win" "table.jmq $DASH Velkmar JMQ editor"

  expect_eq "start with a file: the editor holds its entries" \
    $'[HELLO] first entry\n[WORLD] second entry' "$(editor_text "$win")"

  # Edit the last line and save with Ctrl+S: the file is written at once, no dialog.
  keys ctrl+End
  type_text "!"
  expect_title "the title marks unsaved edits" "$win" "*table.jmq $DASH Velkmar JMQ editor"
  keys ctrl+s
  make_table "$WORK/expected1.jmq" "[HELLO] first entry" "[WORLD] second entry!"
  for _ in $(seq 100); do cmp -s "$table" "$WORK/expected1.jmq" && break; sleep 0.05; done
  if cmp -s "$table" "$WORK/expected1.jmq"; then echo "ok: Ctrl+S writes the edited table"; else fail "Ctrl+S did not write the expected table"; fi
  expect_title "a save clears the mark" "$win" "table.jmq $DASH Velkmar JMQ editor"

  # An empty line and a long name break the check: Save shows the panel and writes nothing.
  keys Return
  type_text "[TOOLONGNAME] x"
  keys ctrl+Home Return
  keys ctrl+s
  if [ -n "$SCREENSHOT" ]; then
    sleep 0.5 # the panel's first paint
    mkdir -p "$(dirname "$SCREENSHOT")"
    read -r gx gy gw gh <<<"$(geometry "$win")"
    import -window root -crop "${gw}x${gh}+${gx}+${gy}" +repage "$SCREENSHOT" 2>/dev/null ||
      fail "the screenshot could not be saved"
  fi
  # Reading the text also waits until the keys before it, Ctrl+S included, have been handled.
  expect_eq "a failing Save changes no line" \
    $'\n[HELLO] first entry\n[WORLD] second entry!\n[TOOLONGNAME] x' "$(editor_text "$win")"
  if cmp -s "$table" "$WORK/expected1.jmq"; then echo "ok: a failing Save leaves the file as it was"; else fail "a failing Save changed the file"; fi

  # The messages: the empty line 0 (three of them), then the name of line 3 (two).
  # A click on the fourth message ("key name length exceeds 8 chars, line number: 3")
  # puts the caret at the start of line 3; retyping that line fixes it.
  read -r gx gy gw gh <<<"$(geometry "$win")"
  local list_top=$((gy + gh - 18 - 62))
  click_at $((gx + 120)) $((list_top + 2 + 13 * 3 + 6))
  keys shift+End
  type_text "[LONG] x"
  expect_eq "a click on a message moves the caret to its line" \
    $'\n[HELLO] first entry\n[WORLD] second entry!\n[LONG] x' "$(editor_text "$win")"

  # The first message names line 0: the caret goes there; delete the empty line and save.
  click_at $((gx + 120)) $((list_top + 2 + 6))
  keys Delete
  keys ctrl+s
  make_table "$WORK/expected2.jmq" "[HELLO] first entry" "[WORLD] second entry!" "[LONG] x"
  for _ in $(seq 100); do cmp -s "$table" "$WORK/expected2.jmq" && break; sleep 0.05; done
  if cmp -s "$table" "$WORK/expected2.jmq"; then echo "ok: Save after fixing the lines writes them"; else fail "the fixed table was not written"; fi

  # Find through its dialog: Ctrl+F, the text, Enter (Find Next), Escape; typing replaces
  # the found occurrence.
  keys ctrl+Home
  keys ctrl+f
  local find
  find=$(wait_window '^Find$') || true
  if [ -z "$find" ]; then fail "Ctrl+F showed no Find dialog"; else
    focus "$find"
    type_text "second"
    keys Return Escape
    wait_window_gone '^Find$' || fail "Escape did not close the Find dialog"
    focus "$win"
    type_text "2nd"
    expect_eq "Find selects the occurrence" \
      $'[HELLO] first entry\n[WORLD] 2nd entry!\n[LONG] x' "$(editor_text "$win")"
  fi

  # Replace through its dialog (toolbar button only): Replace All of "entry" by "item".
  keys ctrl+Home
  read -r gx gy gw gh <<<"$(geometry "$win")"
  local toolbar_y=$((gy + gh - 320 + 13))
  click_at $((gx + TOOLBAR_LEFT + 205 + 11)) "$toolbar_y"
  local repl
  repl=$(wait_window '^Replace$') || true
  if [ -z "$repl" ]; then fail "the Replace button showed no Replace dialog"; else
    focus "$repl"
    type_text "entry"
    keys Tab
    type_text "item"
    keys alt+a Escape
    wait_window_gone '^Replace$' || fail "Escape did not close the Replace dialog"
    expect_eq "Replace All replaces every occurrence after the caret" \
      $'[HELLO] first item\n[WORLD] 2nd item!\n[LONG] x' "$(editor_text "$win")"
  fi

  # F1: the About box, titled with the application's name.
  focus "$win"
  keys F1
  local about
  about=$(wait_window "$BOX_TITLE") || true
  if [ -z "$about" ]; then fail "F1 showed no About box"; else
    echo "ok: F1 shows the About box"
    focus "$about"
    keys Return
    wait_window_gone "$BOX_TITLE" || fail "the About box did not close"
  fi

  # Leave without questions: save first, so nothing is modified (a question would keep the
  # editor from ending, and the test fails).
  focus "$win"
  keys ctrl+s
  quit_editor "$win"
}

test_damaged_file_on_the_command_line() {
  local damaged="$WORK/damaged.jmq"
  make_table "$damaged" "[A] text"
  truncate -s -2 "$damaged" # the text loses its terminating unit
  start_editor "$damaged"
  answer_box_before_main_window "no error box for a damaged file" "the error box"
  local win
  wait_main_window "after the error box"
  local text
  text=$(editor_text "$win")
  expect_eq "after the error the editor holds the opening text" "JMQ EDITOR 2.0 for Velkmar" "${text%%$'\n'*}"
  quit_editor "$win"
}

# --version and --help print and end; every other parameter 1 is a file name, also one that
# looks like one of Qt's own options or that is not UTF-8.
test_command_line() {
  local out
  out=$("$EDITOR_BIN" --version 2>&1)
  expect_eq "--version exits with 0" 0 "$?"
  [[ $out == "jmq-editor "[0-9]* ]] && echo "ok: --version prints the version" || fail "--version printed: $out"
  out=$("$EDITOR_BIN" --help 2>&1)
  [[ $out == "Usage: jmq-editor [FILE]"* ]] && echo "ok: --help prints the usage" || fail "--help printed: $out"

  local name
  for name in -reverse --version $'caf\xe9.jmq'; do
    make_table "$WORK/$name" "[NAMED] $RANDOM"
    [ -f "$WORK/$name" ] || fail "jmq build did not write $(printf %q "$name")"
    local expected
    expected=$("$JMQ_BIN" dump "$WORK/$name")
    start_editor_in_work "$name"
    local win
    win=$(wait_window "$MAIN_TITLE") || true
    if [ -z "$win" ]; then fail "no window for the file $(printf %q "$name")"; continue; fi
    expect_eq "the file $(printf %q "$name") opens from the command line" "$expected" "$(editor_text "$win")"
    quit_editor "$win"
    rm -f "$WORK/$name"
  done
}

# Two tables opened side by side give two windows that their titles tell apart.
test_two_tables_two_titles() {
  make_table "$WORK/one.jmq" "[ONE] 1"
  make_table "$WORK/two.jmq" "[TWO] 2"
  start_editor "$WORK/one.jmq"
  local one two other_pid
  one=$(wait_window '^one\.jmq ') || true
  QT_QPA_PLATFORM=xcb "$EDITOR_BIN" "$WORK/two.jmq" >"$WORK/editor2.log" 2>&1 &
  other_pid=$!
  two=$(wait_window '^two\.jmq ') || true
  [ -n "$one" ] && [ -n "$two" ] || fail "no window for one of two tables"
  expect_title "the first table's title" "$one" "one.jmq $DASH Velkmar JMQ editor"
  expect_title "the second table's title" "$two" "two.jmq $DASH Velkmar JMQ editor"
  kill -TERM "$other_pid"
  wait "$other_pid"
  expect_eq "the second window ends on SIGTERM" 0 "$?"
  grep -q -E 'ERROR: (Address|Leak)Sanitizer|runtime error' "$WORK/editor2.log" &&
    fail "sanitizer report of the second window:"$'\n'"$(cat "$WORK/editor2.log")"
  kill -TERM "$EDITOR_PID"
  expect_editor_ended SIGTERM
}

recovery_copies() { find "$XDG_STATE_HOME/jmq-editor" -name '*.copy' 2>/dev/null | wc -l; }

# Unsaved edits survive SIGTERM: the editor writes its recovery copy and ends; the next start
# with the same file offers the edits before the window shows, and Enter restores them.
test_terminated_and_restored() {
  local table="$WORK/kept.jmq"
  make_table "$table" "[KEEP] original"
  cp "$table" "$WORK/kept-original.jmq"
  start_editor "$table"
  local win
  wait_main_window
  expect_eq "the table is loaded" "[KEEP] original" "$(editor_text "$win")"
  keys ctrl+End
  type_text " and edited"
  expect_eq "the edit is in the editor" "[KEEP] original and edited" "$(editor_text "$win")"

  kill -TERM "$EDITOR_PID"
  expect_editor_ended SIGTERM
  expect_eq "SIGTERM left one recovery copy" 1 "$(recovery_copies)"
  if cmp -s "$table" "$WORK/kept-original.jmq"; then echo "ok: SIGTERM left the table as it was"; else fail "SIGTERM changed the table"; fi

  start_editor "$table"
  answer_box_before_main_window "no question about the recovered edits" "the question"
  wait_main_window "after the question"
  expect_eq "Enter restores the edits" "[KEEP] original and edited" "$(editor_text "$win")"
  if cmp -s "$table" "$WORK/kept-original.jmq"; then echo "ok: restoring left the table as it was"; else fail "restoring changed the table"; fi

  # The restored edits save like any others; the saved document leaves no copy behind.
  keys ctrl+s
  make_table "$WORK/kept-expected.jmq" "[KEEP] original and edited"
  for _ in $(seq 100); do cmp -s "$table" "$WORK/kept-expected.jmq" && break; sleep 0.05; done
  if cmp -s "$table" "$WORK/kept-expected.jmq"; then echo "ok: Ctrl+S writes the restored edits"; else fail "the restored edits were not saved"; fi
  quit_editor "$win"
  expect_eq "a clean exit leaves no recovery copy" 0 "$(recovery_copies)"
}

# Another program rewrites the open table again and again while the user types: the editor
# shows a notice, no box takes the keys, and every key typed reaches the text.
test_rewritten_while_typing() {
  local table="$WORK/shared.jmq"
  make_table "$table" "[SHARED] mine"
  make_table "$WORK/theirs1.jmq" "[SHARED] theirs one"
  make_table "$WORK/theirs2.jmq" "[SHARED] theirs two, a longer text"
  start_editor "$table"
  local win
  wait_main_window
  focus "$win"
  keys ctrl+End End
  # One rewrite every 0.2 s while 40 characters are typed, 30 ms apart.
  (for i in $(seq 12); do cp "$WORK/theirs$((i % 2 + 1)).jmq" "$table"; sleep 0.2; done) &
  local rewriter=$!
  local typed=" typed while another program writes"
  type_text "$typed"
  wait "$rewriter"
  if window_exists "$BOX_TITLE"; then fail "a message box came up while the file was rewritten"; else echo "ok: no box while another program rewrites the table"; fi
  expect_eq "every key typed while the table was rewritten reached the text" "[SHARED] mine$typed" "$(editor_text "$win")"
  if [ -n "$SCREENSHOT" ]; then
    read -r gx gy gw gh <<<"$(geometry "$win")"
    import -window root -crop "${gw}x${gh}+${gx}+${gy}" +repage "$(dirname "$SCREENSHOT")/notice.png" 2>/dev/null || true
  fi
  # Ended from outside: the edits go into the recovery copy, which this test then clears away.
  kill -TERM "$EDITOR_PID"
  expect_editor_ended SIGTERM
  rm -f "$XDG_STATE_HOME"/jmq-editor/*
}

# When the copy cannot be written (its folder is a file), an end from outside says so on
# standard error and in its exit code.
test_terminated_without_a_copy() {
  local table="$WORK/nocopy.jmq"
  make_table "$table" "[NOCOPY] text"
  printf 'a file where the folder should be' >"$WORK/blocked-state"
  XDG_STATE_HOME="$WORK/blocked-state" start_editor "$table"
  local win
  wait_main_window
  focus "$win"
  keys ctrl+End End
  type_text " edited"
  expect_eq "the edit is in the editor" "[NOCOPY] text edited" "$(editor_text "$win")"
  kill -TERM "$EDITOR_PID"
  expect_editor_ended "SIGTERM with no room for the copy" 2
  grep -q "the unsaved edits could not be kept" "$WORK/editor.log" &&
    echo "ok: the lost edits are reported on standard error" || fail "no report of the lost edits: $(cat "$WORK/editor.log")"
}

# A Russian table: the editor takes its code page for windows-1251 and shows its letters;
# typing, pasting and Find without case write and find that code page's bytes, and Save keeps
# them.
test_cyrillic_table() {
  local table="$WORK/russian.jmq"
  local hello="[HELLO] Привет, мир! Это короткий текст для проверки."
  local world="[WORLD] Второй текст: перевод игры на русский язык."
  make_table_in windows-1251 "$table" "$hello" "$world"
  start_editor "$table"
  local win
  wait_main_window
  expect_eq "a windows-1251 table shows its Cyrillic letters" "$hello"$'\n'"$world" "$(editor_text "$win")"

  keys ctrl+End
  type_letters_at_end "$win" " ёж"
  put_clipboard " Щука"
  keys ctrl+v
  keys ctrl+Home ctrl+f
  local find
  find=$(wait_window '^Find$') || true
  if [ -z "$find" ]; then fail "Ctrl+F showed no Find dialog"; else
    focus "$find"
    put_clipboard "ВТОРОЙ"
    keys ctrl+v Return Escape
    wait_window_gone '^Find$' || fail "Escape did not close the Find dialog"
    focus "$win"
    put_clipboard "Третий"
    keys ctrl+v
  fi
  local edited="[WORLD] Третий текст: перевод игры на русский язык. ёж Щука"
  expect_eq "typing, pasting and Find without case follow windows-1251" "$hello"$'\n'"$edited" "$(editor_text "$win")"

  keys ctrl+s
  make_table_in windows-1251 "$WORK/russian-expected.jmq" "$hello" "$edited"
  for _ in $(seq 100); do cmp -s "$table" "$WORK/russian-expected.jmq" && break; sleep 0.05; done
  if cmp -s "$table" "$WORK/russian-expected.jmq"; then echo "ok: Save writes the windows-1251 bytes"; else fail "the Russian table was not written in windows-1251"; fi
  quit_editor "$win"
}

# A short Estonian table: its letters do not tell windows-1257 from windows-1252 for sure, so it
# opens in windows-1252 (its š and ž shown as ð and þ) with a notice that offers the code pages
# its letters would fit, each on Alt and its letter. windows-1257 is chosen by keyboard (Alt+B,
# Baltic): the text reads right, and the next start opens the table in windows-1257 at once.
test_estonian_table_not_sure() {
  local table="$WORK/estonian.jmq"
  local lines=("[QUIT] Kas soovid tõesti mängust väljuda?" "[BUY] Kaupmees ostab ainult šokolaadi."
               "[DOOR] Uks on lukus." "[JURY] Žürii hindab sinu mängu." "[SAVED] Mäng on salvestatud.")
  make_table_in windows-1257 "$table" "${lines[@]}"
  local right shown offered
  right=$(printf '%s\n' "${lines[@]}")
  shown=$("$JMQ_BIN" dump --codepage windows-1252 "$table")
  # The notice offers what jmq's guess says, in the same order.
  offered=$("$JMQ_BIN" dump --codepage auto "$table" 2>&1 >/dev/null)
  case "$offered" in *"not sure of the code page"*) echo "ok: jmq is not sure of it either" ;; *) fail "jmq was sure: $offered" ;; esac
  case "${offered#*would also fit }" in *windows-1257*) ;; *) fail "windows-1257 is not offered: $offered" ;; esac
  start_editor "$table"
  local win
  wait_main_window
  expect_eq "not sure: the table is shown in windows-1252" "$shown" "$(editor_text "$win")"
  focus "$win"
  keys alt+b
  expect_eq "windows-1257 chosen in the notice by keyboard: the text reads right" "$right" "$(editor_text "$win")"
  quit_editor "$win"
  start_editor "$table"
  wait_main_window "at the next start"
  expect_eq "the next start opens the table in the code page chosen for it" "$right" "$(editor_text "$win")"
  quit_editor "$win"
}

# The X server goes away under an editor with unsaved edits: they are kept in the recovery
# copy, the exit code says so, and the next start (on a new display) offers them.
test_display_lost() {
  local table="$WORK/display.jmq"
  make_table "$table" "[SCREEN] before"
  start_editor "$table"
  local win
  wait_main_window
  focus "$win"
  keys ctrl+End End
  type_text " and after"
  expect_eq "the edit is in the editor" "[SCREEN] before and after" "$(editor_text "$win")"
  kill "$XVFB_PID"
  wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=""
  expect_editor_ended "the display went away" 1
  expect_eq "the lost display left one recovery copy" 1 "$(recovery_copies)"
  grep -q "display went away" "$WORK/editor.log" && fail "the copy was reported as not kept: $(cat "$WORK/editor.log")"

  start_x
  start_editor "$table"
  answer_box_before_main_window "no question about the edits of the lost display" "the question"
  wait_main_window "after the question"
  expect_eq "Enter restores the edits made before the display went away" "[SCREEN] before and after" "$(editor_text "$win")"
  kill -TERM "$EDITOR_PID"
  expect_editor_ended SIGTERM
  rm -f "$XDG_STATE_HOME"/jmq-editor/*
}

# Left edge of the toolbar's first button, from the window's left edge (the toolbar's handle).
TOOLBAR_LEFT=${TOOLBAR_LEFT:-11}

start_x
test_edit_check_and_save
test_damaged_file_on_the_command_line
test_command_line
test_two_tables_two_titles
test_terminated_and_restored
test_rewritten_while_typing
test_terminated_without_a_copy
test_cyrillic_table
test_estonian_table_not_sure
test_display_lost

if [ "$FAILURES" -ne 0 ]; then
  echo "$FAILURES failure(s)" >&2
  exit 1
fi
echo "all end-to-end checks passed"
