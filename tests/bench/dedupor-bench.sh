#!/bin/bash
# Duplicate finder benchmark: COUNT 640x480 JPEG pictures (default 2,000),
# a tenth of them copies of others (exact copies in another folder, 50 %
# and 150 % resizes, JPEG quality 60, PNGs), searched by dk_dedupor.exe in
# auto mode answering No; beside it sha1sum of the same files sorted into
# groups of equal hashes (coreutils) in the same run. Prints the finder's
# thumbnail and pair-pass times, what each found, and whether every group
# of equal files lies inside one group of the finder's pairs; times are
# never asserted.
#   tests/bench/dedupor-bench.sh path/to/dk_dedupor.exe [count [folder]]
# With a folder the pictures are made there once and kept for later runs.
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
EXE=$(realpath "$1")
COUNT=${2:-2000}
CONVERT=/usr/bin/convert
if [ -n "${3:-}" ]; then
  WORK=$(realpath -m "$3")
  mkdir -p "$WORK"
else
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/dkdeduporbench.XXXXXX")
  trap 'rm -rf "$WORK"' EXIT
fi
source "$ROOT/tests/bench/bench-common.sh"
say_build "$(build_of "$EXE")"

COPIES=$((COUNT / 10))
ORIGINALS=$((COUNT - COPIES))
PICS="$WORK/pics"
if [ "$(cat "$WORK/made" 2>/dev/null)" != "$COUNT" ]; then
  rm -rf "$PICS" "$WORK/made"
  mkdir -p "$PICS/originals" "$PICS/copies"
  # Distinct pictures: 640x480 windows 160 pixels apart in large plasma
  # pictures (13 x 10 windows each).
  echo "making $ORIGINALS distinct pictures and $COPIES copies with ImageMagick..."
  made=0 seed=1
  while [ $made -lt $ORIGINALS ]; do
    $CONVERT -seed $seed -size 2560x1920 plasma:fractal "$WORK/big.png"
    for y in $(seq 0 160 1440); do
      for x in $(seq 0 160 1920); do
        [ $made -lt $ORIGINALS ] || break
        printf '%s\n' "-crop 640x480+$x+$y +repage -quality 90 $PICS/originals/p$(printf %05d $made).jpg"
        made=$((made + 1))
      done
    done >"$WORK/crops"
    xargs -P 3 -L 1 sh -c "$CONVERT"' '"$WORK"'/big.png "$@"' _ <"$WORK/crops"
    seed=$((seed + 1))
  done
  rm -f "$WORK/big.png" "$WORK/crops"
  # Copies of every ninth original, by kind in turn.
  for n in $(seq 0 $((COPIES - 1))); do
    src="$PICS/originals/p$(printf %05d $((n * 9 % ORIGINALS))).jpg"
    case $((n % 5)) in
      0) echo "cp $src $PICS/copies/c$n.jpg" ;;
      1) echo "$CONVERT $src -resize 50% $PICS/copies/c$n.jpg" ;;
      2) echo "$CONVERT $src -resize 150% $PICS/copies/c$n.jpg" ;;
      3) echo "$CONVERT $src -quality 60 $PICS/copies/c$n.jpg" ;;
      4) echo "$CONVERT $src $PICS/copies/c$n.png" ;;
    esac
  done | xargs -P 3 -L 1 sh -c '"$@"' _
  echo "$COUNT" >"$WORK/made"
fi

[ "${DEDUPOR_BENCH_MAKE_ONLY:-}" = 1 ] && exit 0

# Groups of connected pairs (union of the pairs "A | B", one per line):
# one line per group, its files sorted, the lines sorted.
groups_of_pairs() {
  awk -F' [|] ' '
    function root(x) { while (up[x] != x) x = up[x]; return x }
    { for (i = 1; i <= 2; i++) if (!($i in up)) up[$i] = $i
      a = root($1); b = root($2); if (a != b) up[a] = b }
    END { for (x in up) members[root(x)] = members[root(x)] " " x
          for (r in members) print members[r] }' |
    while read -r line; do echo "$line" | tr ' ' '\n' | sort | tr '\n' ' '; echo; done | sort
}

echo "== dk_dedupor, auto mode answering No"
# Inside a Wine desktop: without a window manager every top-level window
# that closes (the two questions, the dialog) would wait about 2 s more.
out=$("$ROOT/scripts/wine-desktop-run" "$EXE" --auto --answer=no --times --print-pairs \
  "Z:$(echo "$PICS" | tr / '\\')" 2>/dev/null | tr -d '\r')
thumbs=$(echo "$out" | sed -n 's/^thumbnails-ms: //p')
pairs=$(echo "$out" | sed -n 's/^pairs-ms: //p')
found=$(echo "$out" | sed -n 's/^result: //p')
[ -n "$found" ] || { echo "dk_dedupor gave no result:"; echo "$out"; exit 1; }
echo "$out" | sed -n 's/^pair: //p' | tr '\\' / | sed 's,Z:[^|]*/pics/,,g' | groups_of_pairs >"$WORK/finder-groups"
pair_count=$(awk -v n="$COUNT" 'BEGIN { printf "%.0f", n * (n - 1) / 2 }')
echo "pictures: $COUNT ($pair_count pairs), copies made: $COPIES"
echo "thumbnails: $thumbs ms"
echo "pair pass (pairs marked without being shown): $pairs ms"
echo "whole search: $((thumbs + pairs)) ms"
echo "copies found (marked): $found, groups: $(wc -l <"$WORK/finder-groups")"

echo "== sha1sum, files sorted into groups of equal hashes"
start=$(date +%s%N)
(cd "$PICS" && find . -type f -print0 | xargs -0 sha1sum) | sed 's,  \./,  ,' | sort >"$WORK/hashes"
awk '{ files[$1] = files[$1] " " $2; n[$1]++ } END { for (h in n) if (n[h] > 1) print files[h] }' \
  "$WORK/hashes" >"$WORK/hash-groups"
end=$(date +%s%N)
exact=$(awk '{ c += NF - 1 } END { print c + 0 }' "$WORK/hash-groups")
echo "sha1sum: $(( (end - start) / 1000000 )) ms, groups of equal files: $(wc -l <"$WORK/hash-groups"), exact copies: $exact"

# Every group of equal files must lie inside one group of the finder.
outside=0
while read -r first rest; do
  group=$(grep -F -- " $first " <(sed 's/^/ /' "$WORK/finder-groups") || true)
  for file in $rest; do
    case "$group" in *" $file "*) ;; *) outside=$((outside + 1)); echo "outside a finder group: $first $file" ;; esac
  done
done <"$WORK/hash-groups"
echo "hash groups inside a finder group: $([ $outside -eq 0 ] && echo yes || echo "no ($outside files outside)")"
