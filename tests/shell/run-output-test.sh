#!/bin/bash
# Checks that scripts/run ends what it started when the reader of its
# output is gone, as after "scripts/run | tee run.log" and Ctrl+C (which
# ends tee too): the run on an X display of its own and a fresh data
# folder, its output read until the program runs and then closed, an
# interrupt; the script must end Dekorama as a session end does (its
# settings saved), its Wine session and its Xvfb.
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
# Whatever the checks found, nothing of the run stays behind.
for p in $(run_processes); do kill -KILL "$p" 2>/dev/null; done
[ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null
rm -rf "$WORK"
[ $failures = 0 ] && echo "all checks passed" || echo "$failures check(s) failed"
exit $failures
