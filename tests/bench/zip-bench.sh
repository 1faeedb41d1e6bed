#!/bin/bash
# Archive reader benchmark: lists and extracts a 10,000-member archive with
# the reader (under Wine) and with unzip (-l and -p) in the same run, and
# prints the times and their ratios. Timings are printed, never asserted.
#   tests/bench/zip-bench.sh path/to/zip_bench.exe
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
EXE=$(realpath "$1")
source "$ROOT/tests/bench/bench-common.sh"
BUILD=$(build_of "$EXE")

WORK=$(mktemp -d "${TMPDIR:-/tmp}/dkzipbench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
python3 - "$WORK/bench.zip" <<'PY'
import random, sys, zipfile
rng = random.Random(10000)
words = ["wallpaper", "theme", "desktop", "clock", "note", "image", "tray", "zone"]
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as archive:
    for i in range(10000):
        text = " ".join(rng.choice(words) for _ in range(rng.randint(50, 600)))
        archive.writestr("folder%02d/member%05d.txt" % (i % 50, i), text)
PY

# Best of five runs, in milliseconds.
best_of() { best_of_n 5 3 "$@"; }
UNZIP_LIST=$(best_of unzip -l "$WORK/bench.zip")
UNZIP_PRINT=$(best_of unzip -p "$WORK/bench.zip")

say_build "$BUILD"
OURS=$("$ROOT/scripts/wine-env" --build "$BUILD" "$ROOT/scripts/wine-run" "$EXE" "Z:$WORK/bench.zip")
echo "$OURS"
read -r _ ENTRIES _ BYTES _ LIST _ EXTRACT <<<"$OURS"
awk -v e="$ENTRIES" -v b="$BYTES" -v l="$LIST" -v x="$EXTRACT" -v ul="$UNZIP_LIST" -v up="$UNZIP_PRINT" 'BEGIN {
  printf "archive: %d members, %.1f MB unpacked\n", e, b / 1048576
  printf "%-28s %10s %10s %8s\n", "", "reader ms", "unzip ms", "ratio"
  printf "%-28s %10.1f %10.1f %8.2f\n", "list (unzip -l)", l, ul, l / ul
  printf "%-28s %10.1f %10.1f %8.2f\n", "extract (unzip -p)", x, up, x / up
}'
