#!/bin/bash
# Image effect words on a 1920 x 1080 strip, megapixels per second beside a
# plain memory copy of the same buffer (see EffectsBench.cpp). Figures are
# printed, never asserted (aims: BLUR at 20 at least 25 MP/s, and at most
# 1.5 times the time of BLUR at 2).
#   tests/bench/effects-bench.sh path/to/effects_bench.exe
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
EXE=$(realpath "$1")
source "$ROOT/tests/bench/bench-common.sh"
BUILD=$(build_of "$EXE")
say_build "$BUILD"
echo "== image effect words, 1920x1080, best of 3"
"$ROOT/scripts/wine-env" --build "$BUILD" "$ROOT/scripts/wine-run" "$EXE"
