#!/bin/bash
# Folder scanner benchmark: a folder of 20,000 files (every tenth not
# matching "*.jpg") is scanned by the scanner's program (the bare directory
# listing, ScanFolder into its sorted array, and cmd's dir under Wine) and
# listed by find in the same run. Timings are printed, never asserted.
#   tests/bench/scan-bench.sh path/to/scan_bench[.exe] [files]
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
EXE=$(realpath "$1")
COUNT=${2:-20000}

WORK=$(mktemp -d "${TMPDIR:-/tmp}/dkscanbench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
python3 - "$WORK" "$COUNT" <<'PY'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    scrambled = (i * 2654435761) & 0xFFFFFFFF
    ext = "txt" if i % 10 == 9 else "jpg"
    open(os.path.join(folder, "img_%08x_%05d.%s" % (scrambled, i, ext)), "wb").close()
PY

echo "== $COUNT files, scanned by $(basename "$EXE")"
source "$ROOT/tests/bench/bench-common.sh"
case "$EXE" in *.exe) say_build "$(build_of "$EXE")" ;; *) echo "measured build: native" ;; esac
case "$EXE" in
  *.exe) "$ROOT/scripts/wine-run" "$EXE" "Z:$(echo "$WORK" | tr / '\\')" ;;
  *) "$EXE" "$WORK" ;;
esac

# Best of five runs of find, in milliseconds.
best=""
for _ in 1 2 3 4 5; do
  start=$(date +%s%N); find "$WORK" -maxdepth 1 -name '*.jpg' >/dev/null; end=$(date +%s%N)
  ms=$(( (end - start) / 1000000 ))
  if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
done
echo "find, best of 5         : $best ms"
