#!/bin/bash
# The resident program's cost: Dekorama idle in a 1920 x 1080 Wine desktop
# (periodic change off, no update check) for five minutes, its CPU time
# (/proc/<pid>/stat) and resident set (VmRSS) beside Wine's notepad idle
# in the same desktop over the same minutes; then wallpaper changes by
# tray command (32933, "Next image", timed until the wallpaper bitmap is
# rewritten) of 4000 x 3000 JPEGs at 1920 x 1080, beside generation_bench's
# in-process figure for the same picture and display mode (generate,
# write, apply) and ImageMagick's resize of it, with the resident set
# after the first and the tenth change. Figures are printed, never
# asserted; the machine may be loaded, so read the ratios.
#   tests/bench/shell-bench.sh Dekorama.exe dk_tray_post.exe generation_bench.exe
# SHELL_BENCH_IDLE_S shortens the idle time (300 s by default) for a try.
set -u -o pipefail
[ $# -ge 3 ] || { echo "usage: $0 Dekorama.exe dk_tray_post.exe generation_bench.exe"; exit 2; }
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
STEPS=$(realpath "$3")
IDLE_S=${SHELL_BENCH_IDLE_S:-300}
CHANGES=10
. "$ROOT/tests/tools/program-test-lib.sh"
. "$ROOT/tests/bench/bench-common.sh"
begin_program_test dkshellbench "$1" "$2"
BUILD=$(build_of "$EXE")
CONVERT=/usr/bin/convert  # an earlier convert on PATH may be a wrapper
NOTEPAD_PID=""
stop_notepad() {
  [ -n "$NOTEPAD_PID" ] || return 0
  post --title "idle.txt - Notepad" message 16 >/dev/null  # WM_CLOSE
  for _ in $(seq 1 20); do kill -0 "$NOTEPAD_PID" 2>/dev/null || break; sleep 0.25; done
  kill "$NOTEPAD_PID" 2>/dev/null
  NOTEPAD_PID=""
}
trap 'stop_notepad; finish_program_test' EXIT

# Two pictures, so that each change shows another one.
DATA="$WORK/data"
mkdir -p "$DATA"
"$CONVERT" -size 4000x3000 -seed 7 plasma:fractal -quality 90 "$WORK/a.jpg"
"$CONVERT" -size 4000x3000 -seed 8 plasma:fractal -quality 90 "$WORK/b.jpg"
config_file "$DATA/${DESKTOP}_Dekorama.conf" '<dkrm-reportInfAlerts value="1"/>' \
  '<dkrm-changePeriodically value="0"/>' '<dkrm-cycleType value="1"/>'
themes_file "$DATA/${DESKTOP}_dkorama.xml" "$WORK/a.jpg" "$WORK/b.jpg"
: >"$WORK/idle.txt"

# The Linux process of a Windows program: the one whose first argument
# is the program, not the launcher that names it.
pid_of() { pgrep -n -f "^[^ ]*$1( |\$)"; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null; }
rss_kb() { awk '$1 == "VmRSS:" { print $2 }' "/proc/$1/status" 2>/dev/null; }

wine explorer "/desktop=$DESKTOP,1920x1080" "$EXE" "/ul=$(winpath "$DATA")\\" \
  >>"$WORK/wine.log" 2>&1 </dev/null &
post wait=60 window >/dev/null || { fail "the tray window did not come"; exit 1; }
wine explorer "/desktop=$DESKTOP,1920x1080" notepad.exe "$(winpath "$WORK/idle.txt")" \
  >>"$WORK/wine.log" 2>&1 </dev/null &
for _ in $(seq 1 40); do
  OURS_PID=$(pid_of "$(basename "$EXE")")
  NOTEPAD_PID=$(pid_of 'notepad\.exe')
  [ -n "$OURS_PID" ] && [ -n "$NOTEPAD_PID" ] && break
  sleep 0.5
done
[ -n "$OURS_PID" ] && [ -n "$NOTEPAD_PID" ] || { fail "no process of the program or notepad"; exit 1; }

say_build "$BUILD"
echo "idle for $IDLE_S s (after 15 s of start-up)..."
sleep 15
HZ=$(getconf CLK_TCK)
ours0=$(cpu_ticks "$OURS_PID"); note0=$(cpu_ticks "$NOTEPAD_PID")
start=$(date +%s%N)
sleep "$IDLE_S"
ours1=$(cpu_ticks "$OURS_PID"); note1=$(cpu_ticks "$NOTEPAD_PID")
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
OURS_RSS=$(rss_kb "$OURS_PID"); NOTE_RSS=$(rss_kb "$NOTEPAD_PID")
stop_notepad

# Changes by tray command: each timed from the post to the rewritten
# bitmap; the first one, untimed, gives the bitmap's path.
before=$(wallpaper)
post command 32933 >/dev/null
now=$(await_wallpaper 60 "$before") || { fail "\"Next image\" set no wallpaper"; exit 1; }
BITMAP=$(unixpath "$now")
sleep 2
RSS_FIRST=$(rss_kb "$OURS_PID")
mark() { stat -c %.9Y "$BITMAP" 2>/dev/null; }
TIMES=""
for _ in $(seq 2 "$CHANGES"); do
  old=$(mark)
  t0=$(date +%s%N)
  post command 32933 >/dev/null
  while [ "$(mark)" = "$old" ]; do
    [ $(( ($(date +%s%N) - t0) / 1000000 )) -gt 60000 ] && { fail "a change took over 60 s"; break 2; }
    sleep 0.01
  done
  TIMES="$TIMES $(( ($(date +%s%N) - t0) / 1000 ))"
  sleep 1  # the job's last steps after the file
done
sleep 2
RSS_LAST=$(rss_kb "$OURS_PID")
CHANGED_TO=$(wallpaper)
POST_ALONE=$(best_of_n 3 1 post window)
exit_program || fail "the exit question was not answered"

# The same picture in the program's code in one process, on a desktop of
# the same size, and ImageMagick.
wine explorer /desktop=dk_shellbench_steps,1920x1080 "$STEPS" "$(winpath "$WORK/a.jpg")" \
  "$(winpath "$WORK")" >"$WORK/steps.out" 2>&1 </dev/null || true
STEP_LINE=$(tr -d '\r' <"$WORK/steps.out" | awk '$1 == "mode" && $2 == 2')
IM=$(best_of_n 3 1 "$CONVERT" "$WORK/a.jpg" -resize 1920x1080 "$WORK/im.bmp")

echo "Resident program: idle, and changes by tray command of a 4000x3000 JPEG at 1920x1080 (fit)"
echo "wallpaper set: $CHANGED_TO ($(identify -format '%wx%h' "$BITMAP" 2>/dev/null))"
awk -v hz="$HZ" -v ms="$elapsed_ms" -v o0="$ours0" -v o1="$ours1" -v n0="$note0" -v n1="$note1" \
    -v orss="$OURS_RSS" -v nrss="$NOTE_RSS" -v first="$RSS_FIRST" -v last="$RSS_LAST" \
    -v times="$TIMES" -v steps="$STEP_LINE" -v im="$IM" -v post="$POST_ALONE" -v changes="$CHANGES" 'BEGIN {
  s = ms / 1000
  ocpu = (o1 - o0) / hz; ncpu = (n1 - n0) / hz
  printf "idle %.0f s            %14s %14s\n", s, "Dekorama", "notepad"
  printf "%-22s %14.2f %14.2f\n", "CPU time (s)", ocpu, ncpu
  printf "%-22s %14.3f %14.3f   (target for Dekorama under 0.1 %%)\n", "CPU (%)", 100 * ocpu / s, 100 * ncpu / s
  printf "%-22s %14.1f %14.1f   (target: within 20 MB of notepad: %+.1f MB)\n", "VmRSS (MB)", orss / 1024, nrss / 1024, (orss - nrss) / 1024
  n = split(times, t, " ")
  if (n > 0) {
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (t[j] < t[i]) { x = t[i]; t[i] = t[j]; t[j] = x }
    printf "changes by tray command (%d timed, ms): first %.1f, best %.1f, median %.1f\n", n, times_first(times), t[1] / 1000, t[int((n + 1) / 2)] / 1000
  }
  printf "  of which the tray post tool itself takes about %.1f ms (its best alone)\n", post
  k = split(steps, st, " ")
  if (k >= 8) {
    inproc = st[4] + st[6] + st[8]
    printf "reference: in process (generation_bench, mode 2): %.1f ms (generate %.1f, write %.1f, apply %.1f)\n", inproc, st[4], st[6], st[8]
    if (n > 0 && inproc > 0) printf "ratio of the median change to it: %.2f (target at most 1.2)\n", t[int((n + 1) / 2)] / 1000 / inproc
  } else print "reference: generation_bench gave no figure"
  printf "reference: convert -resize 1920x1080 to .bmp: %.1f ms\n", im
  printf "VmRSS after the first change %.1f MB, after change %d %.1f MB: growth %+.1f MB (target under 2 MB)\n", first / 1024, changes, last / 1024, (last - first) / 1024
}
function times_first(list,   a) { split(list, a, " "); return a[1] / 1000 }'
end_program_test
