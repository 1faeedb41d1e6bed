#!/bin/bash
# Turns the head of the template page into HTML with dk_expand.exe under
# Wine: the colours, the plain wallpaper's path and the screen size are
# filled in, the random draws are fixed by the seed and no tag is left.
#   tests/tools/expand-tool-test.sh path/to/dk_expand.exe
set -u
EXE=$(realpath "$1")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/dkexpand.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
# Wine's drive Z: is the root: the path is formed here rather than by
# winepath, a Wine process of its own that can print nothing on a loaded
# machine.
winpath() { printf 'Z:%s' "$(realpath -m "$1" | tr / '\\')"; }
expand() { # input-file output-file options...
  local in=$1 out=$2
  shift 2
  wine "$EXE" "$(winpath "$in")" "$(winpath "$out")" "$@" </dev/null >"$WORK/log" 2>&1
  local code=$?
  [ $code = 0 ] || sed 's/^/    | /' "$WORK/log" | tail -5
  return $code
}

cat >"$WORK/head.txt" <<'PAGE'
<html><head><META HTTP-EQUIV='Content-Type' Content='text/html; $=<TEXTLINE(comm_l$=<LANG>.txt,CODEPAGE=)>'><style>$=<INCLUDE(files\styles.css)></style></head><body SCROLL='no' bgcolor='$=<BGCOLOR>' text='$=<FGCOLOR>' style='border-style: none;'><table id='BGROUND' border=0 background='$=<WALLPAPER>' style='position: absolute; left: 0; top: 0; width: $=<INTEXPR($=<SCREEN_X>)>; height: $=<INTEXPR($=<SCREEN_Y>)>; z-index: -1000;'><tr><td>&nbsp;</td></tr></table>
PAGE
expand "$WORK/head.txt" "$WORK/head.html" --now=2005-12-07T10:00:00 --seed=3 || fail "dk_expand exit code $?"
html=$(cat "$WORK/head.html" 2>/dev/null)
echo "$html"
case "$html" in *'$=<'*) fail "a tag is left";; esac
echo "$html" | grep -q "bgcolor='#[0-9A-F]\{6\}' text='#[0-9A-F]\{6\}'" || fail "colours"
echo "$html" | grep -q "background='[A-Z]:\\\\.*wp_backgrnd.bmp'" || fail "wallpaper path"
echo "$html" | grep -q "width: [1-9][0-9]*; height: [1-9][0-9]*;" || fail "screen size"

# The moment and the seed are fixed: two runs give the same text.
printf '%s' '$=<DAY>.$=<MONTH>.$=<YEAR> $=<WEEKDAY_NAME_FULL> $=<RND(1,1000)> $=<RND(1,1000)>' >"$WORK/d.txt"
expand "$WORK/d.txt" "$WORK/d1.txt" --now=2005-12-07T10:00:00 --seed=7 --pass=params
expand "$WORK/d.txt" "$WORK/d2.txt" --now=2005-12-07T10:00:00 --seed=7 --pass=params
first=$(cat "$WORK/d1.txt")
[ "$first" = "$(cat "$WORK/d2.txt")" ] || fail "seeded runs differ"
case "$first" in "7.12.2005 Wednesday "*) ;; *) fail "fixed moment: $first";; esac

printf '%s' '$=<WALLPAPER_X>x$=<WALLPAPER_Y> $=<THEME>' >"$WORK/r.txt"
expand "$WORK/r.txt" "$WORK/r.out" --request=Sea,C:\\sea.jpg,640,480
[ "$(cat "$WORK/r.out")" = "640x480 Sea" ] || fail "request: $(cat "$WORK/r.out")"

expand "$WORK/none.txt" "$WORK/x.out"; [ $? = 1 ] || fail "missing input is not an error"
expand "$WORK/d.txt" "$WORK/x.out" --pass=bogus; [ $? = 2 ] || fail "bad pass accepted"
[ $failures = 0 ] && echo "all checks passed"
exit $failures
