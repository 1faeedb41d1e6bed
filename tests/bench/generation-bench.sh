#!/bin/bash
# Wallpaper generation benchmark: a 4000 x 3000 JPEG made into a 1920 x
# 1080 wallpaper in each display mode, generated, written and applied by
# the program's code on a 1920 x 1080 Wine desktop, beside ImageMagick's
# resize of the same file to a 1920 x 1080 .bmp (plain, and centred on a
# filled canvas) measured in the same run (best of three each). Timings
# are printed, never asserted.
#   tests/bench/generation-bench.sh path/to/generation_bench.exe
set -eu -o pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
EXE=$(realpath "$1")
source "$ROOT/tests/bench/bench-common.sh"
BUILD=$(build_of "$EXE")

WORK=$(mktemp -d "${TMPDIR:-/tmp}/dkgenbench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
/usr/bin/convert -size 4000x3000 -seed 7 plasma:fractal -quality 90 "$WORK/in.jpg"

best_of() { best_of_n 3 1 "$@"; }
IM_RESIZE=$(best_of /usr/bin/convert "$WORK/in.jpg" -resize 1920x1080 "$WORK/im.bmp")
IM_CANVAS=$(best_of /usr/bin/convert "$WORK/in.jpg" -resize 1920x1080 -background black -gravity center \
  -extent 1920x1080 "$WORK/im-canvas.bmp")

say_build "$BUILD"
# The wallpaper is generated for the desktop's size: a desktop of its own.
OUT="$WORK/out.txt"
"$ROOT/scripts/wine-env" --build "$BUILD" wine explorer /desktop=dk_genbench,1920x1080 \
  "$EXE" "Z:$WORK/in.jpg" "Z:$WORK" >"$OUT" 2>&1 </dev/null || true
OURS=$(tr -d '\r' <"$OUT")
echo "$OURS"
grep -q '^mode 4 ' <<<"$OURS" || { echo "the benchmark did not finish"; exit 1; }
awk -v im="$IM_RESIZE" -v imc="$IM_CANVAS" '
  $1 == "desktop" { printf "desktop %sx%s, stretching quality %s, border kind %s, mixing %s\n", $2, $3, $5, $7, $9 }
  $1 == "mode" {
    mode[$2] = $2; gen[$2] = $4; wr[$2] = $6; ap[$2] = $8; size[$2] = $10; dec[$2] = $12; com[$2] = $14
  }
  END {
    printf "%-6s %-11s %12s %10s %10s %10s %10s %10s %10s\n", "mode", "wallpaper", "generate", "(decode", "compose)", "write", "apply", "total", "/ IM"
    for (m = 0; m <= 4; ++m) {
      total = gen[m] + wr[m] + ap[m]
      printf "%-6s %-11s %12.1f %10.1f %10.1f %10.1f %10.1f %10.1f %10.2f\n", m, size[m], gen[m], dec[m], com[m], wr[m], ap[m], total, (im > 0.001 ? total / im : 0)
    }
    printf "ImageMagick: convert -resize 1920x1080 to .bmp: %.1f ms; centred on a 1920x1080 canvas: %.1f ms\n", im, imc
  }' <<<"$OURS"
