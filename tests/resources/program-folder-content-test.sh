#!/bin/bash
# The program folder holds what the README lists and nothing more: a fresh
# install of the build, and the build's own program folder as the tests
# that run the program from it leave it; the program tests keep their
# screenshots outside it.
#   tests/resources/program-folder-content-test.sh BUILD PROGRAM-FOLDER README
set -u
BUILD=$(realpath "$1")
PROGRAM=$(realpath "$2")
README=$(realpath "$3")
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/dkfolder.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
# The program tests' helpers (their failure count and fail are this
# script's too).
. "$ROOT/tests/tools/program-test-lib.sh"

# The README's names, at the top and in "Template".
NAMED="Dekorama.exe Pixport.dkm Dedupor.dkm DKLivenor.dkm DKPinlet.dkm logo.jpg clocktempl.wpt
Dekorama_l0.lng help.html Template/Paintrix.dll Template/Vadorod.dll Template/Calendar.wpt
Template/Citations.wpt Template/Citations.txt Template/comm_l0.txt Template/files/styles.css"
for name in $NAMED; do
  base=${name##*/}
  [ "$base" = Calendar.wpt ] && base='"Calendar"'
  [ "$base" = Citations.wpt ] && base='"Citations"'
  [ "$base" = styles.css ] && base='files\styles.css'
  grep -qF -- "$base" "$README" || fail "the README does not name $name"
done
expected() {
  {
    printf '%s\n' $NAMED
    # Two clock pages, and the note skins with the pictures drawn at build time.
    printf 'Clocks/%s\n' "Analog clock.html" "Digital clock.html"
    for skin in NoteSkin0 NoteSkin1; do
      printf "Skins/$skin/%s\n" icon0.bmp icon1.bmp icon2.bmp icon3.bmp skin.def textbg.jpg titlebg.jpg
    done
  } | LC_ALL=C sort
}
listing() { (cd "$1" && find . -type f -o -type l | sed 's#^\./##' | LC_ALL=C sort); }
compare() {  # what folder
  if listing "$2" | diff <(expected) - >"$WORK/diff"; then
    echo "ok: $1 holds what the README lists"
  else
    fail "$1 differs from the README's list ('>' extra, '<' missing):"
    grep '^[<>]' "$WORK/diff" | head -20 | sed 's/^/    /'
  fi
}

expected | grep -q . || fail "no list"
if cmake --install "$BUILD" --prefix "$WORK/folder" >"$WORK/install.log" 2>&1; then
  compare "a fresh install" "$WORK/folder"
else
  fail "the install failed"; tail -5 "$WORK/install.log"
fi
compare "the build's program folder" "$PROGRAM"

shots=$(screenshot_folder "$PROGRAM/Dekorama.exe" 2>/dev/null)
case "$shots" in
  "") fail "the program tests name no screenshot folder" ;;
  "$PROGRAM"|"$PROGRAM"/*) fail "the program tests keep their screenshots in the program folder ($shots)" ;;
  *) echo "ok: the program tests keep their screenshots outside the program folder ($shots)" ;;
esac

[ $failures = 0 ] && echo "all passed" || echo "$failures failed"
[ $failures = 0 ]
