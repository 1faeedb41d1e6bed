#!/bin/bash
# Tree-list benchmark in a Wine desktop: the tree-list control beside a
# plain report list filled with the same rows (see TreeListBench.cpp).
# Timings are printed, never asserted.
#   tests/bench/treelist-bench.sh path/to/treelist_bench.exe
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
EXE=$(realpath "$1")
echo "== tree-list beside a plain list, $(basename "$EXE")"
"$ROOT/scripts/wine-desktop-run" "$EXE"
