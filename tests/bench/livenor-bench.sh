#!/bin/bash
# Animated desktop benchmark: each effect of the module's test build for a
# while (10 s by default) at the defaults and at High 1280 x 1024, frames
# per second and CPU time beside the same process with the animation off
# (see LivenorBench.cpp). Figures are printed, never asserted.
#   tests/bench/livenor-bench.sh path/to/livenor_bench.exe [seconds]
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
EXE=$(realpath "$1")
source "$ROOT/tests/bench/bench-common.sh"
BUILD=$(build_of "$EXE")
say_build "$BUILD"
echo "== animated desktop, $(basename "$EXE")"
"$ROOT/scripts/wine-env" --build "$BUILD" "$ROOT/scripts/wine-run" "$EXE" "${2:-10}"
