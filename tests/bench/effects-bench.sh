#!/bin/bash
# Image effect words on a 320 x 240 and a 1920 x 1080 strip, each in one band
# and in row bands, beside a plain memory copy of the same buffer; then what
# the band threads cost and the composite's copy in one band and banded
# from small areas up (see EffectsBench.cpp). Figures are printed, never
# asserted (aims: BLUR at 20 at least 25 MP/s, and at most 1.5 times the
# time of BLUR at 2; banded never slower than one band).
#   tests/bench/effects-bench.sh path/to/effects_bench.exe
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
EXE=$(realpath "$1")
source "$ROOT/tests/bench/bench-common.sh"
BUILD=$(build_of "$EXE")
say_build "$BUILD"
echo "== image effect words, 320x240 and 1920x1080, one band and banded"
"$ROOT/scripts/wine-env" --build "$BUILD" "$ROOT/scripts/wine-run" "$EXE"
