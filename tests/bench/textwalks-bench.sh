#!/bin/bash
# Growth of text walks over inputs each twice the size of the one before
# (see TextWalksBench.cpp), each beside sed doing the like work over the
# same files in the same run (a linear reference): removing the same tags,
# reading the same tray titles,
# picking out the same declarations or icon titles, deleting the same
# day's records, reading the day keys, replacing the parameters or the IF
# blocks. A linear walk keeps the
# "growth" column near 2 from one size to the next, as sed's does; a
# quadratic one shows 4. Times are printed, never asserted.
#   tests/bench/textwalks-bench.sh path/to/textwalks_bench[.exe]
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
EXE=$(realpath "$1")
source "$ROOT/tests/bench/bench-common.sh"

WORK=$(mktemp -d "${TMPDIR:-/tmp}/dktextwalks.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

case "$EXE" in
  *.exe)
    BUILD=$(build_of "$EXE"); say_build "$BUILD"
    OURS=$("$ROOT/scripts/wine-env" --build "$BUILD" "$ROOT/scripts/wine-run" "$EXE" "Z:$WORK")
    ;;
  *)
    echo "measured build: native"
    OURS=$("$EXE" "$WORK")
    ;;
esac

printf "%-11s %-21s %9s %7s %10s %7s %8s %7s\n" walk input bytes count "ours ms" growth "sed ms" growth
last_walk=""; last_ms=""; last_sed=""
while read -r walk name bytes count ms; do
  [ -n "$name" ] || continue
  [ "$walk" = "$last_walk" ] || { last_ms=""; last_sed=""; last_walk=$walk; }
  case "$walk" in
    skiptags|skipstray|skiprunover) reference=(sed -e 's/<[^>]*>//g') ;;
    trayitems) reference=(sed -n -e 's/^\$=<PARDSC:\([^=]*\)=\([^>]*\)>.*/\1 \2/p') ;;
    skinicons) reference=(sed -n -e 's/^ICON\([0-9]*\)_TITLE=//p') ;;
    dayrecord) reference=(sed -e '/^1\/3 /d') ;;
    pardecl) reference=(sed -n -e 's/\$=<PARDEF:\([^=>]*\)[^>]*>.*/\1/p') ;;
    calendar) reference=(sed -n -e 's/^\([0-9]*\/[0-9]*\/[0-9]* \)//p') ;;
    params) reference=(sed -e 's/\$=<PAR:\([^>]*\)>/\1/g') ;;
    ifblocks) reference=(sed -e 's/\$=<IF:[^?]*?\([^/]*\)\/IF>/\1/g') ;;
  esac
  sed_ms=$(best_of_n 3 3 "${reference[@]}" "$WORK/$name")
  printf "%-11s %-21s %9d %7d %10.3f %7s %8s %7s\n" "$walk" "$name" "$bytes" "$count" "$ms" \
    "$( [ -n "$last_ms" ] && ratio "$ms" "$last_ms" || echo -)" "$sed_ms" \
    "$( [ -n "$last_sed" ] && ratio "$sed_ms" "$last_sed" || echo -)"
  last_ms=$ms; last_sed=$sed_ms
done <<< "$(echo "$OURS" | tr -d '\r')"
