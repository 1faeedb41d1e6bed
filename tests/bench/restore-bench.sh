#!/bin/bash
# Settings restore benchmark: the restore of an archive of 10,000 small
# stored members in one folder (and of the same spread over 100 folders)
# beside a bare create, write, close and rename of as many files, both in
# one Wine process. Timings are printed, never asserted.
#   tests/bench/restore-bench.sh path/to/restore_bench.exe [members]
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
EXE=$(realpath "$1")
MEMBERS=${2:-10000}
source "$ROOT/tests/bench/bench-common.sh"
BUILD=$(build_of "$EXE")
say_build "$BUILD"
for folders in 1 100; do
  "$ROOT/scripts/wine-env" --build "$BUILD" "$ROOT/scripts/wine-run" "$EXE" "$MEMBERS" "$folders"
done
