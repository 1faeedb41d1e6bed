#!/bin/bash
# Folder import benchmark in a Wine desktop: 10,000 pictures imported into
# an open themes window (all, then only new), then saved, beside the folder
# scan alone of the same folder (see ThemesImportBench.cpp). Timings are
# printed, never asserted.
#   tests/bench/themes-import-bench.sh path/to/themes_import_bench.exe [pictures]
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
EXE=$(realpath "$1")
echo "== folder import beside the scan alone, $(basename "$EXE")"
"$ROOT/scripts/wine-desktop-run" "$EXE" "${2:-10000}"
