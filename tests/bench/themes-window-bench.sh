#!/bin/bash
# Themes window benchmark in a Wine desktop: opening the window until its
# list is loaded, beside the theme store's load of the same themes file
# (see ThemesWindowBench.cpp). Timings are printed, never asserted.
#   tests/bench/themes-window-bench.sh path/to/themes_window_bench.exe
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
EXE=$(realpath "$1")
echo "== themes window beside the store's load, $(basename "$EXE")"
"$ROOT/scripts/wine-desktop-run" "$EXE"
