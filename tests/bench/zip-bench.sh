#!/bin/bash
# Archive reader benchmark: lists and extracts archives of 5,000, 10,000 and
# 20,000 members with the reader (under Wine) and with unzip (-l and -p) in
# the same run, and prints the times, the time per member and the ratios.
# Timings are printed, never asserted.
#   tests/bench/zip-bench.sh path/to/zip_bench.exe [members...]
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
EXE=$(realpath "$1")
shift
SIZES=("$@")
[ ${#SIZES[@]} -gt 0 ] || SIZES=(5000 10000 20000)
source "$ROOT/tests/bench/bench-common.sh"
BUILD=$(build_of "$EXE")

WORK=$(mktemp -d "${TMPDIR:-/tmp}/dkzipbench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

# make_archive MEMBERS PATH: deflated text members of 50 to 600 words in 50
# folders, the same for every run.
make_archive() {
  python3 - "$1" "$2" <<'PY'
import random, sys, zipfile
count, path = int(sys.argv[1]), sys.argv[2]
rng = random.Random(10000)
words = ["wallpaper", "theme", "desktop", "clock", "note", "image", "tray", "zone"]
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
    for i in range(count):
        text = " ".join(rng.choice(words) for _ in range(rng.randint(50, 600)))
        archive.writestr("folder%02d/member%05d.txt" % (i % 50, i), text)
PY
}

# Best of five runs, in milliseconds.
best_of() { best_of_n 5 3 "$@"; }

say_build "$BUILD"
ROWS=()
for members in "${SIZES[@]}"; do
  archive="$WORK/bench$members.zip"
  make_archive "$members" "$archive"
  unzip_list=$(best_of unzip -l "$archive")
  unzip_print=$(best_of unzip -p "$archive")
  ours=$("$ROOT/scripts/wine-env" --build "$BUILD" "$ROOT/scripts/wine-run" "$EXE" "Z:$archive")
  echo "$ours"
  read -r _ entries _ bytes _ list _ extract <<<"$ours"
  ROWS+=("$entries $bytes $list $extract $unzip_list $unzip_print")
done

printf "%-9s %8s %10s %10s %6s %11s %10s %9s %9s %6s\n" "" "MB" "list ms" "unzip -l" "ratio" \
  "extract ms" "unzip -p" "us/member" "unzip us" "ratio"
for row in "${ROWS[@]}"; do
  read -r e b l x ul up <<<"$row"
  awk -v e="$e" -v b="$b" -v l="$l" -v x="$x" -v ul="$ul" -v up="$up" 'BEGIN {
    printf "%-9s %8.1f %10.1f %10.1f %6.2f %11.1f %10.1f %9.1f %9.1f %6.2f\n",
      e " m.", b / 1048576, l, ul, l / ul, x, up, x * 1000 / e, up * 1000 / e, x / up
  }'
done
