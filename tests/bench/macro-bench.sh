#!/bin/bash
# Macro language benchmark: expands templates of 10 KB, 100 KB and 1 MB
# (full expansion and final pass, best of five) and runs sed making the same
# number of plain substitutions (every "$=<" replaced) on the same files in
# the same run. Times are printed, never asserted.
#   tests/bench/macro-bench.sh path/to/macro_bench[.exe]
# A native macro_bench of build/host runs under the sanitizers; for plain
# native figures configure a build without them:
#   cmake -S . -B build/bench-native -DCMAKE_BUILD_TYPE=Release -DDK_SANITIZE=
#   cmake --build build/bench-native --target macro_bench
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
EXE=$(realpath "$1")
source "$ROOT/tests/bench/bench-common.sh"

WORK=$(mktemp -d "${TMPDIR:-/tmp}/dkmacrobench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

case "$EXE" in
  *.exe)
    BUILD=$(build_of "$EXE"); say_build "$BUILD"
    OURS=$("$ROOT/scripts/wine-env" --build "$BUILD" "$ROOT/scripts/wine-run" "$EXE" "Z:$WORK" 10 100 1024)
    ;;
  *)
    SAN=$(grep '^DK_SANITIZE:' "$(build_of "$EXE")/CMakeCache.txt" 2>/dev/null | cut -d= -f2)
    echo "measured build: native${SAN:+ (sanitizers: $SAN)}"
    OURS=$("$EXE" "$WORK" 10 100 1024)
    ;;
esac

printf "%-22s %9s %7s %5s %11s %9s %7s\n" template bytes tags left "expand ms" "sed ms" ratio
first_ms=""; first_bytes=""
while read -r name bytes tags ms left; do
  [ -n "$name" ] || continue
  sed_ms=$(best_of_n 5 3 sed -e 's/\$=</@/g' "$WORK/$name")
  printf "%-22s %9d %7d %5d %11.3f %9s %7s\n" "$name" "$bytes" "$tags" "$left" "$ms" "$sed_ms" "$(ratio "$ms" "$sed_ms")"
  case "$name" in
    template-100k.txt) first_ms=$ms; first_bytes=$bytes ;;
    template-1024k.txt)
      [ -n "$first_ms" ] && awk -v a="$first_ms" -v b="$ms" -v x="$first_bytes" -v y="$bytes" 'BEGIN {
        printf "1 MB against 100 KB: %.1f times the text, %.1f times the time\n", y / x, (a > 0 ? b / a : 0) }'
      ;;
  esac
done <<<"$OURS"
