#!/bin/bash
# Settings restore benchmark: the restore of an archive of 10,000 small
# stored members in one folder (and of the same spread over 100 folders)
# beside a bare create, write, close and rename of as many files, both in
# one Wine process; then the restore as the user starts it, the program
# started with "-wait=yes -restore=ARCHIVE" on a data folder and timed to
# its tray window's answer, beside the same program's start without an
# archive and the floor run in the same kind of folder. Timings are
# printed, never asserted.
#   tests/bench/restore-bench.sh restore_bench.exe Dekorama.exe dk_tray_post.exe [members]
# RESTORE_BENCH_PROGRAM_ONLY=1 measures the program's start alone.
set -u
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BENCH=$(realpath "$1")
MEMBERS=${4:-10000}
. "$ROOT/tests/tools/program-test-lib.sh"
. "$ROOT/tests/bench/bench-common.sh"
BUILD=$(build_of "$BENCH")
say_build "$BUILD"
uptime
# The programs run through wine-run, so that Wine's helper processes they
# start hold no pipe of this script's or CTest's open.
for folders in 1 100; do
  [ -n "${RESTORE_BENCH_PROGRAM_ONLY:-}" ] && break
  "$ROOT/scripts/wine-run" "$BENCH" "$MEMBERS" "$folders"
done

begin_program_test dkrestorebench "$2" "$3"
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
# Milliseconds from the program's start to its tray window's answer.
start_to_tray() {  # further options
  local start
  start=$(now_ms)
  launch "$DATA" "$@"
  post wait=300 window >/dev/null || { fail "the tray window did not come"; return 1; }
  echo $(( $(now_ms) - start ))
  exit_program >/dev/null || fail "the exit question was not answered"
}
DATA="$WORK/data"
mkdir -p "$DATA"
config_file "$DATA/${DESKTOP}_Dekorama.conf" '<dkrm-changePeriodically value="0"/>'
bitmap "$DATA/red.bmp" 320x240 200,30,30
themes_file "$DATA/${DESKTOP}_dkorama.xml" "$DATA/red.bmp"
ARCHIVE="$WORK/settings.dkb"
"$ROOT/scripts/wine-run" "$BENCH" archive "$(winpath "$ARCHIVE")" "$MEMBERS" 1 >/dev/null || fail "no archive"
echo
echo "$MEMBERS members in one folder, restored by the program at its start"
# A first start warms Wine and the program's files; the plain start is the
# cost of starting without an archive.
start_to_tray >/dev/null
plain=$(start_to_tray)
whole=$(start_to_tray -wait=yes "-restore=$(winpath "$ARCHIVE")")
floor=$("$ROOT/scripts/wine-run" "$BENCH" floor-in "$(winpath "$WORK/floor")" "$MEMBERS" 1 |
  sed -n 's/^floor \([0-9.]*\) ms$/\1/p')
written=$(find "$DATA/Notes" -name 'note*.txt' 2>/dev/null | wc -l)
[ "$written" = "$MEMBERS" ] || fail "the restore wrote $written of $MEMBERS members"
awk -v plain="$plain" -v whole="$whole" -v floor="${floor:-0}" 'BEGIN {
  printf "start without an archive           : %9.1f ms\n", plain
  printf "start with the restore             : %9.1f ms\n", whole
  printf "    the restore (the difference)     : %9.1f ms\n", whole - plain
  printf "create, write, close, rename (floor): %9.1f ms\n", floor
  if (floor > 0) printf "restore / floor %.2fx, whole start / floor %.2fx\n", (whole - plain) / floor, whole / floor
}'
uptime
[ $failures = 0 ] || exit 1
