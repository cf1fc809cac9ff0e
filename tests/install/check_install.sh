#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks what a desktop finds there: the list of
# files, the desktop entry, the AppStream metadata, the manual pages, the MIME type of tables
# by name and by content, the icons against their SVG, the bash completion of jmq, and jmq.
#
#   check_install.sh <build folder> <source folder> <version>
set -uo pipefail

BUILD=$1
SOURCE=$2
VERSION=$3

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
FAILURES=0

fail() {
  echo "FAIL: $*" >&2
  FAILURES=$((FAILURES + 1))
}

# check <what> <command...>: the command must succeed; its output is shown when it does not.
check() {
  local what=$1 out
  shift
  if out=$("$@" 2>&1); then echo "ok: $what"; else fail "$what"$'\n'"$out"; fi
}

expect_eq() { # what expected actual
  if [ "$2" == "$3" ]; then echo "ok: $1"; else fail "$1"$'\n'"  expected: $(printf %q "$2")"$'\n'"  actual:   $(printf %q "$3")"; fi
}

PREFIX=$WORK/prefix
SHARE=$PREFIX/share
if ! cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1; then
  cat "$WORK/install.log" >&2
  echo "FATAL: cmake --install failed" >&2
  exit 1
fi

# ---- every file, and nothing else ------------------------------------------------------------
check_file_list() {
  local expected=(
    bin/jmq
    bin/jmq-editor
    share/applications/jmq-editor.desktop
    share/bash-completion/completions/jmq
    share/doc/jmq-editor/changelog.gz
    share/doc/jmq-editor/copyright
  )
  local size
  for size in 128 16 22 24 256 32 48 64; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/jmq-editor.png")
  done
  expected+=(
    share/icons/hicolor/scalable/apps/jmq-editor.svg
    share/man/man1/jmq-editor.1.gz
    share/man/man1/jmq.1.gz
    share/metainfo/org.example.jmq_editor.metainfo.xml
    share/mime/packages/jmq-editor.xml
  )
  expect_eq "installed files" "$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)" \
    "$(cd "$PREFIX" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)"
  # The licence is where Debian looks for it, in the copyright file: indented by one blank, an
  # empty line written " .".
  expect_eq "the copyright file holds the licence's terms" \
    "$(sed -n '/^Permission is hereby granted/,$p' "$SOURCE/LICENSE")" \
    "$(sed -n '/^ Permission is hereby granted/,$p' "$SHARE/doc/jmq-editor/copyright" | sed 's/^ //; s/^\.$//')"
  [ -x "$PREFIX/bin/jmq" ] && [ -x "$PREFIX/bin/jmq-editor" ] || fail "the programs are not executable"
}

# ---- the validators of the desktop ------------------------------------------------------------
check_metadata() {
  check "desktop entry valid" desktop-file-validate "$SHARE/applications/jmq-editor.desktop"
  check "AppStream metadata valid (pedantic)" \
    appstreamcli validate --pedantic --no-net "$SHARE/metainfo/org.example.jmq_editor.metainfo.xml"
  local release
  release=$(grep -o -m1 '<release version="[^"]*"' "$SHARE/metainfo/org.example.jmq_editor.metainfo.xml")
  expect_eq "newest AppStream release is this version" "<release version=\"$VERSION\"" "$release"
  expect_eq "change log starts with this version" "jmq-editor ($VERSION)" \
    "$(zcat "$SHARE/doc/jmq-editor/changelog.gz" | head -n1 | cut -d' ' -f1-2)"
}

check_manual_pages() {
  local page warnings
  for page in jmq jmq-editor; do
    local file=$SHARE/man/man1/$page.1.gz
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$file" 2>&1 >/dev/null)
    expect_eq "$page(1) renders without warnings" "" "$warnings"
    expect_eq "$page(1) names this version" "1" \
      "$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$file" 2>/dev/null | grep -c "jmq editor $VERSION")"
  done
}

# ---- the MIME type, as the desktop's own database finds it ------------------------------------
content_type() { # file: the type that GIO gives it with the installed MIME database
  XDG_DATA_DIRS="$SHARE:/usr/share" XDG_DATA_HOME="$WORK/no-home" \
    gio info -a standard::content-type "$1" 2>&1 | sed -n 's/^ *standard::content-type: //p'
}

check_mime_type() {
  check "MIME database builds" update-mime-database "$SHARE/mime"
  local table=$WORK/menu.jmq
  printf '[QUIT] Leave\n' | "$PREFIX/bin/jmq" build -o "$table" - || fail "the installed jmq cannot build a table"
  cp "$table" "$WORK/menu-without-extension"
  printf 'not a table' >"$WORK/renamed.JMQ"
  printf 'TKEX not a table' >"$WORK/almost"
  local type=application/x-velkmar-jmq
  expect_eq "a table by its name" "$type" "$(content_type "$table")"
  expect_eq "a table by its first bytes" "$type" "$(content_type "$WORK/menu-without-extension")"
  expect_eq "the extension in capitals" "$type" "$(content_type "$WORK/renamed.JMQ")"
  local other
  other=$(content_type "$WORK/almost")
  [ -n "$other" ] && [ "$other" != "$type" ] || fail "a file starting with other bytes was taken for a table: '$other'"

  check "desktop database builds" update-desktop-database "$SHARE/applications"
  check "the editor opens tables" grep -qx "$type=jmq-editor.desktop;" "$SHARE/applications/mimeinfo.cache"
}

# ---- the icons are the SVG's pictures ----------------------------------------------------------
check_icons() {
  bash "$SOURCE/scripts/render-icons" "$WORK/rendered" || { fail "scripts/render-icons failed"; return; }
  local png
  for png in "$WORK"/rendered/hicolor/*/apps/jmq-editor.png; do
    local installed=$SHARE/icons/${png#"$WORK/rendered/"}
    check "${png#"$WORK/rendered/hicolor/"} matches the SVG (run scripts/render-icons after changing it)" \
      cmp "$png" "$installed"
  done
}

# ---- bash completion ---------------------------------------------------------------------------
# check_completion <expected, sorted and joined by commas> <words...>: completes the last word.
check_completion() {
  local expected=$1
  shift
  local actual
  actual=$(cd "$WORK/completion" && bash -c '
    source "$0"
    complete -p jmq >/dev/null || exit 1
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    _jmq
    printf "%s\n" "${COMPREPLY[@]}"' "$SHARE/bash-completion/completions/jmq" "$@" | LC_ALL=C sort | paste -sd,)
  expect_eq "completion of: $*" "$expected" "$actual"
}

check_bash_completion() {
  mkdir -p "$WORK/completion/folder"
  touch "$WORK/completion/"{a.jmq,B.JMQ,notes.txt,'with blank.jmq',de.po,ru.XLF}
  local tables='B.JMQ,a.jmq,folder,with blank.jmq' any='B.JMQ,a.jmq,de.po,folder,notes.txt,ru.XLF,with blank.jmq'
  local catalogues='de.po,folder,ru.XLF'
  check_completion '--help,--version,build,check,diff,dump,export,import,merge' jmq ''
  check_completion 'check' jmq ch
  check_completion "$tables" jmq dump ''
  check_completion '--,--codepage,--raw' jmq dump -
  check_completion 'with blank.jmq' jmq dump w
  check_completion "$any" jmq build ''
  check_completion '--,--codepage,--output,--raw,-o' jmq build --raw -
  check_completion "$tables" jmq build -o ''
  check_completion "$tables" jmq build --output ''
  check_completion '--,--codepage,--lines,--raw' jmq check -
  local pages='auto,windows-1250,windows-1251,windows-1252,windows-1253,windows-1254,windows-1255,windows-1256'
  check_completion "$pages,windows-1257,windows-1258,windows-874" jmq dump --codepage ''
  check_completion 'windows-874' jmq build --codepage windows-8
  check_completion "$tables" jmq check --codepage cp1251 ''
  check_completion "$tables" jmq check ''
  check_completion "$any" jmq check --lines ''
  check_completion "$tables" jmq check -- ''
  check_completion '' jmq check -- -
  check_completion "$tables" jmq diff a.jmq ''
  check_completion '--,--codepage,--raw' jmq diff -
  check_completion "$tables" jmq merge a.jmq a.jmq ''
  check_completion '--,--codepage,--output,--raw,-o' jmq merge -
  check_completion "$tables" jmq merge -o ''
  check_completion '' jmq frobnicate ''
  check_completion "$tables" jmq export ''
  check_completion "$catalogues" jmq export a.jmq -o ''
  check_completion "$tables" jmq export --translation ''
  check_completion 'po,xliff' jmq export --format ''
  check_completion "$pages,windows-1257,windows-1258,windows-874" jmq import --source-codepage ''
  check_completion "$tables" jmq import --codepage cp1251 ''
  check_completion "$catalogues" jmq import --codepage cp1251 a.jmq ''
  check_completion "$tables" jmq import a.jmq de.po -o ''
  check_completion '--,--codepage,--output,--source-codepage,-o' jmq import -
}

check_file_list
check_metadata
check_manual_pages
check_mime_type
check_icons
check_bash_completion
expect_eq "installed jmq --version" "jmq $VERSION" "$("$PREFIX/bin/jmq" --version)"

if [ "$FAILURES" -ne 0 ]; then
  echo "$FAILURES failure(s)" >&2
  exit 1
fi
echo "all checks of the installed tree passed"
