#!/bin/bash
# Checks that scripts/run ends what it started when the reader of its
# output is gone, as after "scripts/run | tee run.log" and Ctrl+C (which
# ends tee too): the run on an X display of its own and a fresh data
# folder, its output read until the program runs and then closed, an
# interrupt; the script must end Dekorama as a session end does (its
# settings saved), its Wine session and its Xvfb. Then a run ended from the
# tray: its closing lines say only what happened. Then a run that shows the
# help page and follows the program through a restart of its own.
#   tests/shell/run-output-test.sh
set -u
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/dkrunout.XXXXXX")
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }
# The run's Wine prefix, in the build the script takes.
BUILD=build/win64
[ "$("$ROOT/scripts/wine-arch")" = win32 ] && BUILD=build/win
PREFIX="$ROOT/$BUILD/run/prefix"
# The processes whose environment names that prefix.
run_processes() {
  local dir
  for dir in /proc/[0-9]*; do
    tr '\0' '\n' 2>/dev/null <"$dir/environ" | grep -qxF "WINEPREFIX=$PREFIX" &&
      echo "${dir#/proc/}"
  done
}
[ -z "$(run_processes)" ] || { echo "SKIPPED: a run of this build is going on already"; exit 0; }
mkfifo "$WORK/out"
env -u DISPLAY "$ROOT/scripts/run" --no-setup --data "$WORK/data" >"$WORK/out" 2>"$WORK/err" &
RUN=$!
# The reader takes the output until the program runs, then goes.
timeout 240 grep -m1 -q "^run: Dekorama is running" <"$WORK/out" ||
  fail "the run did not start Dekorama ($(tail -3 "$WORK/err"))"
# The Xvfb the script started, its child.
XVFB=$(pgrep -P "$RUN" -x Xvfb)
[ -n "$XVFB" ] || fail "the run started no Xvfb of its own"
sleep 3
kill -INT "$RUN" 2>/dev/null
for i in $(seq 1 90); do kill -0 "$RUN" 2>/dev/null || break; sleep 1; done
kill -0 "$RUN" 2>/dev/null && { fail "the script did not end after the interrupt"; kill -KILL "$RUN"; }
# Wine's processes take a moment to go once their server has ended.
left=""
for i in $(seq 1 30); do
  left=$(run_processes)
  [ -z "$left" ] && break
  sleep 0.5
done
[ -z "$left" ] && ok "no process of the run's Wine session is left" ||
  fail "processes of the run's Wine session are left: $(for p in $left; do tr '\0' ' ' <"/proc/$p/cmdline"; echo; done 2>/dev/null)"
if [ -n "$XVFB" ]; then
  kill -0 "$XVFB" 2>/dev/null && fail "the run's Xvfb is left (pid $XVFB)" || ok "the run's Xvfb has ended"
fi
# Settings saved at the session's end carry the count of starts.
grep -q "uint-appStarts" "$WORK/data/shell_Dekorama.conf" 2>/dev/null &&
  ok "Dekorama saved its settings at the session's end" || fail "the settings were not saved"
for p in $(run_processes); do kill -KILL "$p" 2>/dev/null; done
[ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null

# Ended from the tray ("Exit", its question answered "Yes"), the run's
# closing lines say what happened, and nothing that reads as an error.
STATE="$ROOT/$BUILD/run"
# A program joining the run's desktop talks to the run's own X display,
# whatever display the test itself was given.
RUN_DISPLAY=
run_wine() {  # in the run's Wine session
  if [ "$BUILD" = build/win64 ]; then
    PATH="$STATE/bin:$PATH" WINELOADER=/usr/lib/wine/wine64 WINESERVER=/usr/lib/wine/wineserver64 \
      WINEPREFIX="$PREFIX" WINEARCH=win64 WINEDEBUG=-all HOME="$STATE/home" DISPLAY="$RUN_DISPLAY" "$@"
  else
    WINEPREFIX="$PREFIX" WINEARCH=win32 WINEDEBUG=-all HOME="$STATE/home" DISPLAY="$RUN_DISPLAY" "$@"
  fi
}
POST="$ROOT/$BUILD/tests/tools/dk_tray_post.exe"
env -u DISPLAY "$ROOT/scripts/run" --no-setup --data "$WORK/data" >"$WORK/tray.log" 2>&1 &
RUN=$!
for i in $(seq 1 240); do grep -q "^run: Dekorama is running" "$WORK/tray.log" && break; sleep 1; done
grep -q "^run: Dekorama is running" "$WORK/tray.log" || fail "the second run did not start Dekorama"
RUN_DISPLAY=$(sed -n 's/^run: no X display here; Dekorama runs on its own Xvfb (\(:[0-9]*\)).*/\1/p' "$WORK/tray.log")
run_wine wine "$POST" command 32772 >/dev/null 2>&1 </dev/null
# The question lives in the run's desktop: the "Yes" is pressed from there.
for i in $(seq 1 30); do
  kill -0 "$RUN" 2>/dev/null || break
  grep -q "^run: Dekorama has ended" "$WORK/tray.log" && break
  run_wine wine explorer /desktop=shell "$POST" --title Dekorama command 6 >/dev/null 2>&1 </dev/null
  sleep 2
done
for i in $(seq 1 60); do kill -0 "$RUN" 2>/dev/null || break; sleep 1; done
kill -0 "$RUN" 2>/dev/null && { fail "the run did not end after Exit"; kill -INT "$RUN"; sleep 20; }
closing=$(sed -n '/^run: Dekorama is running/,$p' "$WORK/tray.log" | tr -d '\r' | tail -n +2)
check_closing() {
  [ "$closing" = "$(printf 'run: Dekorama has ended\nrun: ending its Wine session\nrun: ended')" ]
}
check_closing && ok "the closing lines after Exit say what happened" ||
  fail "the closing lines after Exit: $(printf '%s' "$closing" | tr '\n' '|')"

# A run with its setup, as a user starts it: "Help topics" shows the help
# page in the run's browser, and a restart of the program by itself (as
# "Restore all settings" does: a new instance with "-wait=yes -restore="
# that waits for the running one to end) does not end the run, whose next
# instance unpacks the archive and runs on until the interrupt.
for p in $(run_processes); do kill -KILL "$p" 2>/dev/null; done
env -u DISPLAY "$ROOT/scripts/run" --data "$WORK/data" >"$WORK/restart.log" 2>&1 &
RUN=$!
for i in $(seq 1 300); do grep -q "^run: Dekorama is running" "$WORK/restart.log" && break; sleep 1; done
grep -q "^run: Dekorama is running" "$WORK/restart.log" ||
  fail "the third run did not start Dekorama ($(tail -3 "$WORK/restart.log" | tr '\n' '|'))"
RUN_DISPLAY=$(sed -n 's/^run: no X display here; Dekorama runs on its own Xvfb (\(:[0-9]*\)).*/\1/p' \
  "$WORK/restart.log")
XVFB=$(pgrep -P "$RUN" -x Xvfb)
# The names of the X windows on the run's display, which the browser's
# window joins beside Wine's desktop.
x_windows() { DISPLAY="$RUN_DISPLAY" xwininfo -root -tree 2>/dev/null; }
run_wine wine "$POST" command 32916 >/dev/null 2>&1 </dev/null   # "Help topics"
for i in $(seq 1 30); do x_windows | grep -q 'Dekorama help"' && break; sleep 1; done
x_windows | grep -q 'Dekorama help"' && ok "Help topics shows the help page in the run's browser" ||
  fail "Help topics showed no help page (windows: $(x_windows | grep -o '"[^"]*"' | sort -u | tr '\n' ' '))"
# The running instance: the run's process whose program is Dekorama.exe.
FIRST=""
for p in $(run_processes); do
  tr '\0' '\n' 2>/dev/null <"/proc/$p/cmdline" | head -1 | grep -q '[/\\]Dekorama\.exe$' &&
    { FIRST=$p; break; }
done
python3 - "$WORK/restore.dkb" <<'PY2'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("Notes/restored.txt", "restored note\n")
PY2
WIN_DATA=$(run_wine winepath -w "$WORK/data" 2>/dev/null | tr -d '\r')
WIN_ARCHIVE=$(run_wine winepath -w "$WORK/restore.dkb" 2>/dev/null | tr -d '\r')
run_wine setsid wine explorer /desktop=shell "$STATE/program/Dekorama.exe" -wait=yes \
  "-restore=$WIN_ARCHIVE" "/ul=$WIN_DATA\\" >/dev/null 2>&1 </dev/null &
sleep 4
run_wine wine "$POST" command 32772 >/dev/null 2>&1 </dev/null   # "Exit"
for i in $(seq 1 30); do
  [ -n "$FIRST" ] && ! kill -0 "$FIRST" 2>/dev/null && break
  run_wine wine explorer /desktop=shell "$POST" --title Dekorama command 6 >/dev/null 2>&1 </dev/null
  sleep 2
done
[ -n "$FIRST" ] && ! kill -0 "$FIRST" 2>/dev/null || fail "the first instance did not end"
run_wine wine "$POST" wait=60 window >/dev/null 2>&1 </dev/null ||
  fail "the restarted instance's tray window did not come"
sleep 3
kill -0 "$RUN" 2>/dev/null && ! grep -q "^run: ended" "$WORK/restart.log" &&
  ok "the run goes on after the program restarted itself" ||
  fail "the run ended with the first instance: $(sed -n '/^run: Dekorama is running/,$p' \
    "$WORK/restart.log" | tail -n +2 | tr -d '\r' | tr '\n' '|')"
[ -f "$WORK/data/Notes/restored.txt" ] && ok "the restarted instance restored the archive" ||
  fail "the archive was not restored"
kill -TERM "$RUN" 2>/dev/null
for i in $(seq 1 90); do kill -0 "$RUN" 2>/dev/null || break; sleep 1; done
kill -0 "$RUN" 2>/dev/null && { fail "the third run did not end after the interrupt"; kill -KILL "$RUN"; }
grep -q "^run: ending Dekorama and its Wine session" "$WORK/restart.log" &&
  ok "the interrupt ended the restarted instance as a session end does" ||
  fail "the interrupt did not end the restarted instance in order"
left=""
for i in $(seq 1 30); do
  left=$(run_processes)
  [ -z "$left" ] && break
  sleep 0.5
done
[ -z "$left" ] && ok "nothing of the third run is left, the browser neither" ||
  fail "processes of the third run are left: $(for p in $left; do tr '\0' ' ' <"/proc/$p/cmdline"; echo; done 2>/dev/null)"

# Whatever the checks found, nothing of the run stays behind.
for p in $(run_processes); do kill -KILL "$p" 2>/dev/null; done
[ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null
rm -rf "$WORK"
[ $failures = 0 ] && echo "all checks passed" || echo "$failures check(s) failed"
exit $failures
