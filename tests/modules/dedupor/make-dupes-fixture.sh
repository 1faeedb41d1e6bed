#!/bin/sh
# Makes the duplicate finder's picture tree with ImageMagick:
#   make-dupes-fixture.sh OUT
# OUT/tree holds distinct 640x480 plasma pictures, and of groups g1 and g2
# an exact copy in another folder, 50 % and 150 % resizes, a JPEG of
# quality 60, a PNG and a member of OUT/tree/zips/set.zip; near-misses of
# n1 that must stay apart (a mirror, 25 % brighter); a cut JPEG and a text
# file named .jpg. OUT/order lists the tree's files relative to OUT/tree in
# the finder's list order (the zip members last); OUT/truth has one line
# per group, its files in list order.
set -e
OUT=$1
rm -rf "$OUT"
T="$OUT/tree"
mkdir -p "$T/a" "$T/b" "$T/c/deep" "$T/zips" "$T/broken"
plasma() { convert -seed "$1" -size 640x480 plasma:fractal -quality 92 "$2"; }
plasma 11 "$T/a/g1.jpg"
plasma 22 "$T/a/g2.jpg"
plasma 33 "$T/a/n1.jpg"
plasma 44 "$T/a/solo.jpg"
plasma 55 "$T/c/solo2.jpg"
for g in g1 g2; do
  cp "$T/a/$g.jpg" "$T/b/$g-copy.jpg"
  convert "$T/a/$g.jpg" -resize 50% "$T/b/$g-half.jpg"
  convert "$T/a/$g.jpg" -resize 150% "$T/c/deep/$g-big.jpg"
  convert "$T/a/$g.jpg" -quality 60 "$T/c/$g-q60.jpg"
  convert "$T/a/$g.jpg" "$T/c/$g.png"
done
convert "$T/a/n1.jpg" -flop "$T/b/n1-mirror.jpg"
convert "$T/a/n1.jpg" -modulate 125 "$T/b/n1-bright.jpg"
head -c 20000 "$T/a/solo.jpg" >"$T/broken/cut.jpg"
echo "not a picture" >"$T/broken/text.jpg"
mkdir -p "$OUT/zipped"
cp "$T/a/g1.jpg" "$OUT/zipped/g1-zipped.jpg"
cp "$T/a/g2.jpg" "$OUT/zipped/g2-zipped.jpg"
(cd "$OUT/zipped" && zip -q -0 "../tree/zips/set.zip" g1-zipped.jpg g2-zipped.jpg)
rm -rf "$OUT/zipped"
# The folder scanner's order: by path, byte by byte.
(cd "$T" && find . -type f ! -name '*.zip' | sed 's|^\./||' | LC_ALL=C sort) >"$OUT/order"
printf '%s\n' 'zips/set.zip/g1-zipped.jpg' 'zips/set.zip/g2-zipped.jpg' >>"$OUT/order"
for g in g1 g2; do
  grep -E "(^|/)$g[-.]" "$OUT/order" | tr '\n' ' ' | sed 's/ $/\n/'
done >"$OUT/truth"
