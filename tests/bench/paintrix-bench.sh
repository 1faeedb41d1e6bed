#!/bin/bash
# Template renderer benchmark: a 1920 x 1080 template (a 6-week interactive
# calendar over three day files of 1,000 records each, and a styled text)
# rendered by dk_paintrix_host's load-render-free cycle, best of 5, beside
# a plain memory copy of the 1920 x 1080 x 4 canvas in the same run (the
# aim is under 100 ms). Then the same template with three full-screen
# image elements (BLUR at 20, GENE_PERLIN, RADIAL), beside ImageMagick
# doing a comparable single-threaded pixel workload on the same picture
# in the same run (the aim is under 300 ms). Figures are printed, never
# asserted.
# Where the time goes (perf record -e cpu-clock of dk_paintrix_host on the
# x86_64 build under 64-bit Wine, by module): the calendar template spends
# about 44 % in Wine's GDI pixel loops (win32u.so: the blends of every
# box's background, two per box, and the text), 30 % in the kernel (the
# first touch of fresh work bitmaps and of the canvas in every cycle, and
# system calls), 10 % in memory copies and 1.4 % in Paintrix's own code;
# with the three image elements, Paintrix's effect loops are 11 %, memory
# copies of the work images 26 %, Wine's GDI 26 % and the kernel 25 %. So
# fewer and smaller blends, and work bitmaps kept across cycles, are what
# would make it quicker, not the renderer's own loops.
#   tests/bench/paintrix-bench.sh BUILD_DIR
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$(realpath "$1")
source "$ROOT/tests/bench/bench-common.sh"
say_build "$BUILD"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
winpath() { echo "Z:$(echo "$1" | tr / '\\')"; }

# Three day files of 1,000 records each, CR LF after every record.
year=$(date +%Y)
for i in $(seq 0 999); do
  d=$(( i % 28 + 1 )); m=$(( i / 28 % 12 + 1 ))
  printf '%02i/%i/%i Note %i<br>second line[?CDATA{FG:(#FFFFFF)BG:(#804020)}?DATAC:)]\r\n' \
    "$d" "$m" "$year" "$i"
done >"$WORK/notes.txt"
for i in $(seq 0 999); do
  printf '%i/%i Birthday of person %i\r\n' $(( i % 28 + 1 )) $(( i / 28 % 12 + 1 )) "$i"
done >"$WORK/events.txt"
for i in $(seq 0 999); do
  printf '%i/%i*Holiday %i\r\n' $(( i % 28 + 1 )) $(( i / 28 % 12 + 1 )) "$i"
done >"$WORK/holidays.txt"

STYLE='OPACITY:(60)BG-COLOR:(#FFFFFF)TEXT-COLOR:(#000000)HINTS:(FULL-HEIGHT-BG,WORD-WRAP)'
cat >"$WORK/script.txt" <<SCRIPT
<calendar-in-rect>X:(100)Y:(100)W:(1200)H:(800)WEEKS_TO_SHOW:(6)FIRST-DAY:(0)
INTERACTIVITY:(1)CELL-SPACING:(3)CELL-BIRTHDAYS:(1)SUBTITLE:(Week by week)
RDAYS-FILE:($(winpath "$WORK/holidays.txt"))
BIRTHDAY-FILE:($(winpath "$WORK/events.txt"))NOTES-FILE:($(winpath "$WORK/notes.txt"))
wdays[0]='Sunday';wdays[1]='Monday';wdays[2]='Tuesday';wdays[3]='Wednesday';
wdays[4]='Thursday';wdays[5]='Friday';wdays[6]='Saturday';
<calendar-skin><TITLE>$STYLE</TITLE><SUBTITLE>$STYLE</SUBTITLE>
<DAYWEEK-NAME>$STYLE</DAYWEEK-NAME><DAYWEEK-NAME-HL>$STYLE</DAYWEEK-NAME-HL>
<CELL>$STYLE</CELL><CELL-HL>$STYLE</CELL-HL><CELL-CB>$STYLE</CELL-CB>
<OOI-CELL>$STYLE</OOI-CELL><CELL-TODAY>BG-COLOR:(#FFFF00)TEXT-COLOR:(#0000FF)</CELL-TODAY>
<NOTE>OPACITY:(80)BG-COLOR:(#FFFFFF)</NOTE></calendar-skin></calendar-in-rect>
<text-in-rect>X:(1400)Y:(100)W:(400)H:(300)<text-to-draw>A styled text of a few words,
drawn over the wallpaper with its own box.</text-to-draw>
<TEXT-STYLE>$STYLE FONT:([size]-24[/size])SHADOW:(1S)</TEXT-STYLE></text-in-rect>
SCRIPT
convert -size 1920x1080 xc:'#336699' "BMP3:$WORK/canvas.bmp"
convert -seed 7 -size 1920x1080 plasma:fractal "BMP3:$WORK/picture.bmp"

# The same template with three full-screen image elements of effects.
PICTURE=$(winpath "$WORK/picture.bmp")
cp "$WORK/script.txt" "$WORK/effects.txt"
cat >>"$WORK/effects.txt" <<SCRIPT
<image-in-rect>X:(0)Y:(0)W:(1920)H:(1080)EFFECT:(BLUR)EFFECT-BLUR:(20)
<image-src>$PICTURE</image-src></image-in-rect>
<image-in-rect>X:(0)Y:(0)W:(1920)H:(1080)EFFECT:(GENE_PERLIN)
<image-src>$PICTURE</image-src></image-in-rect>
<image-in-rect>X:(0)Y:(0)W:(1920)H:(1080)EFFECT:(RADIAL)
<image-src>$PICTURE</image-src></image-in-rect>
SCRIPT

# render_best SCRIPT: the quickest of 5 load-render-free cycles; the
# memory copy of the same run goes to $WORK/copy. The program runs through
# wine-run, so that Wine's helper processes it starts (they outlive it
# with the wineserver) hold no pipe of CTest's open.
render_best() {
  "$ROOT/scripts/wine-env" --build "$BUILD" "$ROOT/scripts/wine-run" "$BUILD/bin/dk_paintrix_host.exe" \
    --script "$(winpath "$1")" --canvas "$(winpath "$WORK/canvas.bmp")" \
    --cycles 5 --stats "$(winpath "$WORK/stats.txt")" >/dev/null
  awk '/^memory-copy-ms/ {print $2}' "$WORK/stats.txt" >"$WORK/copy"
  awk '/^best-cycle-ms/ {print $2}' "$WORK/stats.txt"
}

echo "== template render 1920x1080 (calendar over 3 x 1,000 records, styled text)"
render=$(render_best "$WORK/script.txt")
copy=$(cat "$WORK/copy")
printf '%-52s %10s ms\n' "load, render, free (best of 5)" "$render"
printf '%-52s %10s ms\n' "memory copy of the canvas (best of 5)" "$copy"
printf '%-52s %10s\n' "ratio" "$(ratio "$render" "$copy")"

echo "== the same with BLUR 20, GENE_PERLIN and RADIAL full-screen elements"
effects=$(render_best "$WORK/effects.txt")
copy=$(cat "$WORK/copy")
# ImageMagick on one thread: read the picture, a box-like blur of the
# same spread (a 20-wide box has sigma 20 / sqrt(12), about 6), a
# generated noise picture, the picture blended through a radial gradient,
# write the result; and, to show the process's own cost, read and write.
export MAGICK_THREAD_LIMIT=1
magick=$(best_of_n 5 1 convert "$WORK/canvas.bmp" \( "$WORK/picture.bmp" -blur 0x6 \) \
  -composite \( -seed 3 -size 1920x1080 plasma:fractal \) -composite \
  "$WORK/picture.bmp" \( -size 1920x1080 radial-gradient: \) -composite "BMP3:$WORK/magick.bmp")
plain=$(best_of_n 5 1 convert "$WORK/canvas.bmp" "BMP3:$WORK/magick.bmp")
printf '%-52s %10s ms\n' "load, render, free (best of 5)" "$effects"
printf '%-52s %10s ms\n' "  of which the three image elements" \
  "$(awk -v a="$effects" -v b="$render" 'BEGIN { printf "%.2f", a - b }')"
printf '%-52s %10s ms\n' "memory copy of the canvas (best of 5)" "$copy"
printf '%-52s %10s ms\n' "ImageMagick blur, plasma, radial blend (best of 5)" "$magick"
printf '%-52s %10s ms\n' "ImageMagick read and write only (best of 5)" "$plain"
printf '%-52s %10s\n' "ratio to ImageMagick" "$(ratio "$effects" "$magick")"
