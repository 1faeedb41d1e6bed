#!/bin/bash
# Checks dk_clock_import.exe from outside: a plain Flash clock page becomes
# the shipped clock template with its title, movie, position and size, and
# a missing template or page gives "failed".
#   tests/tools/clock-import-test.sh path/to/dk_clock_import.exe path/to/clocktempl.wpt
set -u
EXE=$(realpath "$1")
TEMPLATE=$(realpath "$2")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/dkclockimport.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
has() { grep -qF -- "$2" "$WORK/out.txt" && echo "ok: $1" || fail "$1: no '$2' in the output"; }
run() { wine "$EXE" "$@" >"$WORK/out" 2>&1 </dev/null; local rc=$?; tr -d '\r' <"$WORK/out" >"$WORK/out.txt"; return $rc; }
winpath() { winepath -w "$1" 2>/dev/null | tr -d '\r'; }

cat >"$WORK/my_clock.html" <<'HTML'
<HTML><HEAD><TITLE>My Clock</TITLE></HEAD><BODY>
<OBJECT classid="clsid:D27CDB6E-AE6D-11cf-96B8-444553540000" WIDTH="50%" HEIGHT="200">
<PARAM NAME="MOVIE" VALUE="hands.swf"></OBJECT></BODY></HTML>
HTML

echo "== a page with its own title, movie and size"
run "$(winpath "$WORK/my_clock.html")" "$(winpath "$TEMPLATE")" 1024x768
[ $? = 0 ] || fail "exit code of the conversion"
sed 's/^/    | /' "$WORK/out.txt" | head -12
has "title" "<TITLE>My Clock</TITLE>"
has "left edge" '$=<PARDEF:LEFT=256>'
has "top edge" '$=<PARDEF:TOP=284>'
has "width" '$=<PARDEF:WIDTH=512>'
has "height" '$=<PARDEF:HEIGHT=200>'
has "movie" 'value="hands.swf"'
has "cut line" '$=<PAR:CUTLINE>'
grep -q '%[A-Z]*%' "$WORK/out.txt" && fail "a placeholder is left: $(grep -o '%[A-Z]*%' "$WORK/out.txt" | head -1)"

echo "== failures"
run "$(winpath "$WORK/my_clock.html")" "$(winpath "$WORK/missing.wpt")" 1024x768
[ $? = 1 ] && [ "$(cat "$WORK/out.txt")" = failed ] && echo "ok: missing template" || fail "missing template"
run "$(winpath "$WORK/missing.html")" "$(winpath "$TEMPLATE")" 1024x768
[ $? = 1 ] && [ "$(cat "$WORK/out.txt")" = failed ] && echo "ok: missing page" || fail "missing page"

[ "$failures" = 0 ] && echo "all checks passed"
exit $((failures > 0))
