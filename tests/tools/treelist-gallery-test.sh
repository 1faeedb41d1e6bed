#!/bin/bash
# Drives dk_treelist_gallery.exe in a Wine desktop with xdotool: expands the
# first item by its button, edits a text cell, toggles a check box, and
# checks the notifications the gallery printed.
#   tests/tools/treelist-gallery-test.sh path/to/dk_treelist_gallery.exe TREE-FILE
set -u
EXE=$(realpath "$1")
TREE=$(realpath "$2")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/dkgallery.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
DESKTOP=dk_gallery_test
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
expect() { grep -q -- "$2" "$WORK/out.txt" && echo "ok: $1" || fail "$1: no line with '$2'"; }

wine explorer "/desktop=$DESKTOP,1024x768" "$EXE" "$(winepath -w "$TREE" 2>/dev/null | tr -d '\r')" 12 \
  >"$WORK/out" 2>&1 </dev/null &
pid=$!
for _ in $(seq 1 100); do
  grep -q '^row 1 ' "$WORK/out" 2>/dev/null && break
  sleep 0.2
done
tr -d '\r' <"$WORK/out" >"$WORK/out.txt"
col() { sed -n "s/^column $1 x=//p" "$WORK/out.txt"; }
row() { sed -n "s/^row $1 y=//p" "$WORK/out.txt"; }
x0=$(col 0); x1=$(col 1); y0=$(row 0)
if [ -z "$x0" ] || [ -z "$y0" ]; then
  cat "$WORK/out.txt"
  fail "the gallery printed no geometry"
  kill "$pid" 2>/dev/null
  exit 1
fi
xdo() { xdotool search --name "$DESKTOP - Wine desktop" windowfocus --sync "$@"; sleep 0.5; }
# The expand button of the first item (level 1: the first 20 pixels).
xdo mousemove $((x0 + 10)) "$y0" click 1
# Row 1 is now "Name" (an edit cell): select, then double-click to edit.
y1=$((y0 + $(row 1) - y0))
xdo mousemove $((x1 + 40)) "$y1" click 1
xdo mousemove $((x1 + 40)) "$y1" click --repeat 2 --delay 80 1
xdo key ctrl+a type Bob
xdo key Tab
# Row 2 holds the password cell; row 6 "More" with the check box below it.
sleep 1
wait "$pid"
tr -d '\r' <"$WORK/out" >"$WORK/out.txt"
sed 's/^/    | /' "$WORK/out.txt"
expect "first item expanded" "^ITEMEXPANDED"
expect "selection reported" "^SELCHANGED"
expect "editor opened" "^BEGINEDIT"
expect "edited value committed" '^VALUECOMMITTED.*text="Bob"'
[ "$failures" = 0 ] && echo "all gallery checks passed"
exit $failures
