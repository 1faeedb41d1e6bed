#!/bin/bash
# Image benchmark: a 4000 x 3000 JPEG loaded, scaled to 1920 x 1080 with
# each quality mode and written as .bmp by the program's code (under Wine),
# beside ImageMagick's `convert in.jpg -resize 1920x1080 out.bmp` measured in
# the same run (best of three each). Timings are printed, never asserted.
#   tests/bench/image-bench.sh path/to/image_bench.exe
set -eu -o pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
EXE=$(realpath "$1")
source "$ROOT/tests/bench/bench-common.sh"
BUILD=$(build_of "$EXE")

WORK=$(mktemp -d "${TMPDIR:-/tmp}/dkimagebench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
/usr/bin/convert -size 4000x3000 -seed 7 plasma:fractal -quality 90 "$WORK/in.jpg"

best_of() { best_of_n 3 1 "$@"; }
IM_ALL=$(best_of /usr/bin/convert "$WORK/in.jpg" -resize 1920x1080 "$WORK/im.bmp")
IM_ONE=$(best_of /usr/bin/convert -limit thread 1 "$WORK/in.jpg" -resize 1920x1080 "$WORK/im1.bmp")
IM_DECODE=$(best_of /usr/bin/convert "$WORK/in.jpg" null:)

say_build "$BUILD"
OURS=$("$ROOT/scripts/wine-env" --build "$BUILD" "$ROOT/scripts/wine-run" "$EXE" "Z:$WORK/in.jpg" "Z:$WORK" | tr -d '\r')
echo "$OURS"
value() { awk -v k="$1" -v n="${2:-2}" '$1 == k { print $n }' <<<"$OURS"; }
LOAD=$(value load_ms); Q1=$(value scale_quality1_ms); Q0=$(value scale_quality0_ms)
SAVE1=$(value save_ms 2); SAVE0=$(value save_ms 3)
SOURCE_MB=$(value memory 3); TARGET_MB=$(value memory 5); ROW_MB=$(value memory 7)
WORKING_MB=$(value memory 11)
awk -v load="$LOAD" -v q1="$Q1" -v q0="$Q0" -v s1="$SAVE1" -v s0="$SAVE0" \
    -v im="$IM_ALL" -v im1="$IM_ONE" -v imd="$IM_DECODE" \
    -v smb="$SOURCE_MB" -v tmb="$TARGET_MB" -v rmb="$ROW_MB" -v wmb="$WORKING_MB" '
# A ratio, or "-" when the reference is no usable time (the machine loaded,
# ImageMagick'"'"'s decode may take longer than its whole run did).
function ratio(v, r) { return r > 0.001 ? sprintf("%.2f", v / r) : "-" }
BEGIN {
  printf "%-44s %10s\n", "step (4000x3000 JPEG -> 1920x1080 .bmp)", "ms"
  printf "%-44s %10.1f\n", "load (system picture loader)", load
  printf "%-44s %10.1f\n", "scale, quality 1 (smooth resampler)", q1
  printf "%-44s %10.1f\n", "scale, quality 0 (system stretch)", q0
  printf "%-44s %10.1f\n", "write .bmp (quality 1 result)", s1
  printf "%-44s %10.1f\n", "write .bmp (quality 0 result)", s0
  printf "%-44s %10.1f\n", "ImageMagick: decode only", imd
  printf "%-44s %10.1f\n", "ImageMagick: convert -resize (all threads)", im
  printf "%-44s %10.1f\n", "ImageMagick: convert -resize (one thread)", im1
  printf "ratio, quality 1 path (load+scale+write) / ImageMagick: %s (one thread: %s)\n", \
    ratio(load + q1 + s1, im), ratio(load + q1 + s1, im1)
  printf "ratio, quality 1 scale+write / ImageMagick resize+write (its decode taken off): %s\n", \
    ratio(q1 + s1, im - imd)
  printf "ratio, quality 0 path (load+scale+write) / ImageMagick: %s\n", ratio(load + q0 + s0, im)
  printf "resampler memory: source %.1f MB + target %.1f MB + %.2f MB of rows and sums (one source row: %.3f MB)\n", \
    smb, tmb, wmb, rmb
}'
