#!/bin/sh
# Makes the pictures of the image tests with ImageMagick, each with
# ImageMagick's own decode of it beside it (NAME.rgb: 8-bit RGB rows, top
# first, transparent parts laid on black), plus an archive holding some of
# them and cut-off and damaged copies of every format.
#   make-image-fixtures.sh OUTPUT_FOLDER
set -e
out="$1"
rm -rf "$out.new"
mkdir -p "$out.new"
cd "$out.new"

# The source: red grows to the right, green downwards, blue changes by
# quadrant, so that orientation and channel order both show.
convert -size 64x48 xc: -channel R -fx 'i/w' -channel G -fx 'j/h' \
  -channel B -fx '(i<w/2)==(j<h/2)?0.85:0.15' +channel -depth 8 source.png

convert source.png -type palette bmp3:pic8.bmp
convert source.png -type truecolor bmp3:pic24.bmp
convert source.png -alpha set -define bmp3:alpha=true bmp3:pic32.bmp
convert source.png -quality 90 pic.jpg
convert source.png -quality 90 -interlace Plane pic-progressive.jpg
convert source.png pic.gif
convert source.png -type truecolor png24:pic.png
# Transparent in the top-left corner, half transparent at the bottom right.
convert source.png -alpha set \
  -region 16x12+0+0 -channel A -evaluate set 0 +channel +region \
  -region 16x12+40+30 -channel A -evaluate set 50% +channel +region png32:pic-alpha.png
convert source.png -compress LZW pic.tif
convert source.png -type truecolor pic.tga
convert source.png -type truecolor -compress RLE pic-rle.tga
convert source.png -type palette pic8.tga
convert source.png -type truecolor pic.pcx
convert source.png -type palette pic8.pcx
convert source.png -resize 32x32! pic.ico
# The other bitmap layouts that painting programs write: 1 and 4 bits,
# 8 bits uncompressed (pic8.bmp is run-length coded), 16 bits (5-6-5
# masks), 32 bits with a version 5 header and the OS/2 header.
convert source.png -colors 2 bmp3:pic1.bmp
convert source.png -colors 16 bmp3:pic4.bmp
convert source.png -define bmp:subtype=RGB565 bmp:pic16.bmp
convert source.png -alpha set bmp:pic32v5.bmp
convert source.png -type palette -compress None bmp3:pic8-plain.bmp
convert source.png bmp2:pic-os2.bmp
# Icons with alpha: one 32 x 32 entry, and entries of 48, 32 and 16 pixels.
convert pic-alpha.png -resize 32x32! pic-alpha.ico
convert pic-alpha.png \( -clone 0 -resize 48x48! \) \( -clone 0 -resize 32x32! \) \
  \( -clone 0 -resize 16x16! \) -delete 0 pic-multi.ico

for f in pic*; do
  frame=0
  # The loader takes the 32-pixel entry of an icon.
  [ "$f" = pic-multi.ico ] && frame=1
  convert "$f[$frame]" -auto-orient -background black -alpha remove -alpha off -depth 8 "rgb:$f.rgb"
done

# An archive with a member in a folder.
mkdir -p sub
cp pic.png sub/pic.png
zip -q -X pics.zip sub/pic.png pic.jpg pic.tga pic24.bmp
rm -rf sub
# Names as 7-Zip and bsdtar store them: UTF-8 with the language-encoding
# flag (Python's zipfile sets it for any name beyond ASCII), and "./" first.
python3 - <<'PYTHON'
import zipfile
with zipfile.ZipFile("names.zip", "w") as archive:
    archive.write("pic.png", "caf\u00e9.png")
    archive.writestr(zipfile.ZipInfo("./pic.jpg"), open("pic.jpg", "rb").read())
PYTHON

# Damaged pictures: cut off after their first bytes, cut in half, and
# overwritten in the middle (with fixed bytes, so that every run sees the
# same damage).
mkdir damaged
for f in pic8.bmp pic24.bmp pic32.bmp pic.jpg pic-progressive.jpg pic.gif pic.png \
         pic-alpha.png pic.tif pic.tga pic-rle.tga pic8.tga pic.pcx pic8.pcx pic.ico; do
  size=$(wc -c < "$f")
  head -c 20 "$f" > "damaged/head-$f"
  head -c $((size / 2)) "$f" > "damaged/half-$f"
  cp "$f" "damaged/noise-$f"
  seq 1 100000 | dd of="damaged/noise-$f" bs=1 seek=$((size / 3)) count=$((size / 3)) \
    conv=notrunc 2>/dev/null
done
: > damaged/empty.png
seq 1 3000 | head -c 3000 > damaged/text.jpg

cd ..
rm -rf "$out"
mv "$out.new" "$out"
