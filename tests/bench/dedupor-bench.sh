#!/bin/bash
# Duplicate finder benchmark: COUNT 640x480 JPEG pictures (default 2,000),
# a tenth of them copies of others (exact copies, 50 % resizes, JPEG
# quality 60, PNGs), searched by dk_dedupor.exe in auto mode answering No;
# beside it sha1sum of the same files sorted into groups of equal hashes
# (coreutils) in the same run. Prints the finder's thumbnail and pair-pass
# times and what each found; times are never asserted.
#   tests/bench/dedupor-bench.sh path/to/dk_dedupor.exe [count]
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
EXE=$(realpath "$1")
COUNT=${2:-2000}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/dkdeduporbench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
source "$ROOT/tests/bench/bench-common.sh"
say_build "$(build_of "$EXE")"

COPIES=$((COUNT / 10))
ORIGINALS=$((COUNT - COPIES))
mkdir -p "$WORK/pics/originals" "$WORK/pics/copies"
# Distinct pictures: 640x480 windows 160 pixels apart in large plasma
# pictures (13 x 10 windows each).
echo "making $ORIGINALS distinct pictures and $COPIES copies with ImageMagick..."
made=0 seed=1
while [ $made -lt $ORIGINALS ]; do
  convert -seed $seed -size 2560x1920 plasma:fractal "$WORK/big.png"
  for y in $(seq 0 160 1440); do
    for x in $(seq 0 160 1920); do
      [ $made -lt $ORIGINALS ] || break
      printf '%s\n' "-crop 640x480+$x+$y +repage -quality 90 $WORK/pics/originals/p$(printf %05d $made).jpg"
      made=$((made + 1))
    done
  done >"$WORK/crops"
  xargs -P 3 -L 1 sh -c 'convert '"$WORK"'/big.png "$@"' _ <"$WORK/crops"
  seed=$((seed + 1))
done
# Copies of every ninth original, by kind in turn.
for n in $(seq 0 $((COPIES - 1))); do
  src="$WORK/pics/originals/p$(printf %05d $((n * 9 % ORIGINALS))).jpg"
  case $((n % 4)) in
    0) echo "cp $src $WORK/pics/copies/c$n.jpg" ;;
    1) echo "convert $src -resize 50% $WORK/pics/copies/c$n.jpg" ;;
    2) echo "convert $src -quality 60 $WORK/pics/copies/c$n.jpg" ;;
    3) echo "convert $src $WORK/pics/copies/c$n.png" ;;
  esac
done | xargs -P 3 -L 1 sh -c '"$@"' _

echo "== dk_dedupor, auto mode answering No"
out=$("$ROOT/scripts/wine-run" "$EXE" --auto --answer=no --times "Z:$(echo "$WORK/pics" | tr / '\\')" 2>/dev/null | tr -d '\r')
thumbs=$(echo "$out" | sed -n 's/^thumbnails-ms: //p')
pairs=$(echo "$out" | sed -n 's/^pairs-ms: //p')
found=$(echo "$out" | sed -n 's/^result: //p')
pair_count=$(awk -v n="$COUNT" 'BEGIN { printf "%.0f", n * (n - 1) / 2 }')
echo "pictures: $COUNT ($pair_count pairs), copies made: $COPIES"
echo "thumbnails: $thumbs ms"
echo "pair pass (with the pairs shown and marked): $pairs ms"
echo "copies found (marked): $found"

echo "== sha1sum, files sorted into groups of equal hashes"
start=$(date +%s%N)
groups=$(find "$WORK/pics" -type f -print0 | xargs -0 sha1sum | sort | awk '{ n[$1]++ } END { g = 0; c = 0; for (h in n) if (n[h] > 1) { g++; c += n[h] - 1 } print g, c }')
end=$(date +%s%N)
echo "sha1sum: $(( (end - start) / 1000000 )) ms, groups of equal files: ${groups% *}, exact copies: ${groups#* }"
