#!/bin/bash
# Drives dk_template_options.exe in a Wine desktop with xdotool: edits a
# text and a number of a fixture template and presses OK, reopens the
# options (the text shows again, a second opening is refused) and cancels.
#   tests/tools/template-options-test.sh path/to/dk_template_options.exe
set -u
EXE=$(realpath "$1")
TEMPLATES="$(dirname "$EXE")/Template"
NAME=dkopt_fixture
WORK=$(mktemp -d "${TMPDIR:-/tmp}/dkoptions.XXXXXX")
mkdir -p "$TEMPLATES"
trap 'rm -rf "$WORK" "$TEMPLATES/$NAME.wpt"; [ -n "${CONFIG:-}" ] && rm -f "$CONFIG"' EXIT
DESKTOP=dk_options_test
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
expect() { grep -q -- "$2" "$3" && echo "ok: $1" || fail "$1: no line with '$2'"; }

printf '%s' '$=<PARDEF:caption=Hello>$=<PARDSC:caption=Caption>$=<PARDEF:n=5>$=<PARDSC:n=Count>$=<PARTYP:n=number>$=<PAR:CUTLINE>LO!' \
  >"$TEMPLATES/$NAME.wpt"

# The dialog opens at its first-time place and column widths.
for value in Wnd_WPPreferences Wnd_WPPreferencescW; do
  wine reg delete 'HKCU\SOFTWARE\Quillbeam\Dekorama' /v "$value" /f >/dev/null 2>&1
done

# Starts the tool; waits until the dialog has reported its geometry.
start() {
  : >"$WORK/out"
  wine explorer "/desktop=$DESKTOP,1024x768" "$EXE" "$NAME" "$@" >"$WORK/out" 2>&1 </dev/null &
  pid=$!
  for _ in $(seq 1 150); do
    grep -q '^shown' "$WORK/out" 2>/dev/null && break
    sleep 0.2
  done
  tr -d '\r' <"$WORK/out" >"$WORK/out.txt"
}
finish() {
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  tr -d '\r' <"$WORK/out" >"$WORK/out.txt"
  sed 's/^/    | /' "$WORK/out.txt"
}
point() { sed -n "s/^$1 $2 x=\([0-9-]*\) y=\([0-9-]*\)$/\1 \2/p" "$WORK/out.txt" | head -1; }
xdo() { xdotool search --name "$DESKTOP - Wine desktop" windowfocus --sync "$@"; sleep 0.5; }
# Edits the value of a row: click, double-click for the cell's editor,
# type, Return, until the tool reports the new value. A loaded machine can
# take a moment to open the editor, and keys typed before it shows are
# lost, so a lost edit is tried again.
edit() {
  local at try i
  at=$(point row "$1")
  [ -n "$at" ] || { fail "no row '$1'"; return; }
  for try in 1 2 3; do
    xdo mousemove $at click 1
    xdo mousemove $at click --repeat 2 --delay 80 1
    sleep 1.5
    xdo key ctrl+a type "$2"
    xdo key Return
    for i in $(seq 1 15); do
      tr -d '\r' <"$WORK/out" | grep -qxF "changed $1=$2" && return
      sleep 0.2
    done
    echo "note: the edit of '$1' did not take (try $try)"
  done
}

start
if ! grep -q '^shown' "$WORK/out.txt"; then
  finish
  fail "the options did not show"
  exit 1
fi
CONFIG=$(winepath -u "$(sed -n 's/^config //p' "$WORK/out.txt")" 2>/dev/null)
rm -f "$CONFIG"
edit Caption 'a>b'
edit Count 42
xdo mousemove $(point button ok) click 1
finish
expect "the options ran" '^result 1' "$WORK/out.txt"
expect "the wallpaper is asked again" '^request -2' "$WORK/out.txt"
expect "the change command reached the tray window" '^command 32834' "$WORK/out.txt"
expect "the text is stored" '\$=<PARVAL:caption=a&gt;b>' "$CONFIG"
expect "the number is stored" '\$=<PARVAL:n=42>' "$CONFIG"
cp "$CONFIG" "$WORK/saved.cfg" 2>/dev/null

start --twice
expect "reopened options show the text" '^value Caption=a>b$' "$WORK/out.txt"
expect "a second opening is refused" '^second 0' "$WORK/out.txt"
edit Caption 'changed'
xdo mousemove $(point button cancel) click 1
finish
cmp -s "$CONFIG" "$WORK/saved.cfg" && echo "ok: cancel writes nothing" || fail "cancel changed the configuration"
grep -q '^request' "$WORK/out.txt" && fail "cancel asked for the wallpaper" || echo "ok: cancel asks nothing"
[ "$failures" = 0 ] && echo "all template options checks passed"
exit $failures
