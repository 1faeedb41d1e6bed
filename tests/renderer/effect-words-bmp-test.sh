#!/bin/bash
# Each effect word's output over a fixture wallpaper, written as a BMP by
# effect_words_bmp and read back by ImageMagick at checked points: the
# element (x 4..11) and the strip left of it (x 0..3).
#   tests/renderer/effect-words-bmp-test.sh path/to/effect_words_bmp
set -eu
TOOL=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
"$TOOL" "$WORK"
fail=0
check() {  # case x y expected-rgb
  local got
  got=$(convert "$WORK/$1.bmp" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:)
  if [ "$got" != "$4" ]; then echo "FAIL $1 at $2,$3: $got, expected $4"; fail=1; fi
}
for y in 0 4 7; do
  check bw 6 $y 149,149,149
  check xray 11 $y 106,106,106
  check cutcolors-low 5 $y 0,0,0
  check cutcolors-high 9 $y 127,127,127
  check emboss 8 $y 0,0,0
  check edgedetect 7 $y 50,50,50
  check sharpen 4 $y 100,100,100
  check blur 10 $y 51,102,153
  check bw 2 $y 171,205,239   # left of the element: the source untouched
done
[ $fail = 0 ] && echo "all effect words read back as expected"
exit $fail
