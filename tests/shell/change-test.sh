#!/bin/bash
# Checks from outside, in Wine's "shell" desktop, that the program changes
# the wallpaper by itself: "Next image" at once, the change count saved at
# exit, and "dkrm-changeOnStart" 2 changing at start and then exiting
# without its question.
#   tests/shell/change-test.sh Dekorama.exe dk_tray_post.exe
set -u
EXE=$(realpath "$1")
POST=$(realpath "$2")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/dkchange.XXXXXX")
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
check() { if [ "$2" = "$3" ]; then echo "ok: $1"; else fail "$1: expected '$3', got '$2'"; fi; }
winpath() { winepath -w "$1" 2>/dev/null | tr -d '\r'; }
unixpath() { winepath -u "$1" 2>/dev/null | tr -d '\r'; }
post() { wine "$POST" desktop=shell "$@" 2>/dev/null </dev/null | tr -d '\r'; }
keys() { xdotool search --name "shell - Wine desktop" windowfocus --sync key --delay 50 "$@" 2>/dev/null; }
setting() { sed -n "s/.*<$2 value=\"\([^\"]*\)\".*/\1/p" "$1" | head -1; }
wallpaper() {
  wine reg query 'HKCU\Control Panel\Desktop' /v Wallpaper 2>/dev/null </dev/null | tr -d '\r' |
    sed -n 's/^ *Wallpaper *REG_SZ *//p'
}
running() { post windows | grep -q '|DK_ROOT$'; }
finish() {
  if running; then
    post command 32772 >/dev/null
    sleep 2
    keys y
    sleep 3
    running && wineserver -k
  fi
  xdotool search --name "shell - Wine desktop" windowkill 2>/dev/null
  [ $failures = 0 ] || { echo "--- wine output:"; tail -40 "$WORK/wine.log"; }
  rm -rf "$WORK"
}
trap finish EXIT
running && { echo "a copy of the program was left running: ending the Wine session"; wineserver -k; sleep 2; }

make_data() {  # folder, further options of the configuration
  local data="$1"; shift
  mkdir -p "$data"
  convert -size 320x240 'xc:rgb(200,30,30)' -type truecolor "bmp3:$data/red.bmp"
  convert -size 320x240 'xc:rgb(20,160,40)' -type truecolor "bmp3:$data/green.bmp"
  {
    printf "<?xml version='1.0' encoding='Windows-1251'?>\n\n<application-config>\n"
    printf '<uint-checkForUpdates value="0"/>\n<dkrm-reportInfAlerts value="1"/>\n'
    printf '%s\n' "$@"
    printf '</application-config>\n'
  } >"$data/shell_Dekorama.conf"
  {
    printf "<?xml version='1.0' encoding='Windows-1251'?>\n\n<d-korama>\n"
    printf '<theme0><title>Colours</title><use value="1"/><f-sync value="0"/>'
    printf '<f-sync-folder></f-sync-folder><resampling-style value="2"/><weight value="100"/><files>\n'
    printf '%s\n%s\n' "$(winpath "$data/red.bmp")" "$(winpath "$data/green.bmp")"
    printf '</files></theme0>\n</d-korama>\n'
  } >"$data/shell_dkorama.xml"
}
start() {
  wine explorer /desktop=shell,1024x768 "$EXE" "/ul=$(winpath "$1")\\" \
    >>"$WORK/wine.log" 2>&1 </dev/null &
}
# Waits up to the given seconds until the Wallpaper value differs from $2.
await_wallpaper() {  # seconds, value before
  local i now
  for i in $(seq 1 $(($1 * 2))); do
    now=$(wallpaper)
    [ -n "$now" ] && [ "$now" != "$2" ] && { echo "$now"; return 0; }
    sleep 0.5
  done
  return 1
}

echo "== Next image"
DATA="$WORK/data"
make_data "$DATA" '<dkrm-changePeriodically value="0"/>'
start "$DATA"
post wait=60 window >/dev/null || fail "the tray window did not come"
before=$(wallpaper)
post command 32933 >/dev/null
if now=$(await_wallpaper 30 "$before"); then
  echo "ok: \"Next image\" set a wallpaper ($now)"
  file=$(unixpath "$now")
  check "the wallpaper is a bitmap" "$(head -c 2 "$file" 2>/dev/null)" "BM"
else
  fail "\"Next image\" set no wallpaper"
fi
echo "== screensaver"
SAVER="$WINEPREFIX/drive_c/users/$(whoami)/AppData/Roaming/Dekorama/DKSaver.bmp"
rm -f "$SAVER"
post event DK_GENERATE_FILE >/dev/null
for i in $(seq 1 40); do [ -f "$SAVER" ] && break; sleep 0.5; done
check "the signal gives a desktop-size DKSaver.bmp" \
  "$(head -c 2 "$SAVER" 2>/dev/null) $(identify -format '%wx%h' "$SAVER" 2>/dev/null)" "BM 1024x768"
stamp=$(stat -c %Y.%s "$SAVER" 2>/dev/null)
post event DK_GENERATE_FILE >/dev/null
sleep 3
check "a second signal leaves it" "$(stat -c %Y.%s "$SAVER" 2>/dev/null)" "$stamp"
mkdir -p "$WORK/saver"
W=$(winpath "$WORK/saver")
check "a good path is taken" "$(post copydata 1 "$W\\good.bmp" | sed -n 's/^result: //p')" 1
for bad in "$W\\..\\up.bmp" "$W\\prog.exe" '\\server\share\unc.bmp'; do
  check "refused: $bad" "$(post copydata 1 "$bad" | sed -n 's/^result: //p')" 0
done
check "refused: 300 bytes unterminated" "$(post copydata-raw 1 300 A | sed -n 's/^result: //p')" 0
for i in $(seq 1 40); do [ -f "$WORK/saver/good.bmp" ] && break; sleep 0.5; done
check "only the good path was written" "$(ls "$WORK/saver" "$WORK" | grep -c -E '^(good|up|prog)')" 1
rm -f "$SAVER"

post command 32772 >/dev/null
for i in $(seq 1 50); do post windows | grep -q '|#32770|1|Dekorama$' && break; sleep 0.3; done
# The key again while the question stays, last its Yes button by a message.
for try in 1 2 3; do
  sleep 0.5
  if [ $try = 3 ]; then post --title Dekorama command 6 >/dev/null; else keys y; fi
  post gone 15 >/dev/null && break
done
check "the change count saved at exit" "$(setting "$DATA/shell_Dekorama.conf" uint-appWPChanges)" 1

echo "== change at start, then exit"
ONCE="$WORK/once"
make_data "$ONCE" '<dkrm-changeOnStart value="2"/>' '<dkrm-changePeriodMin value="1"/>'
before=$(wallpaper)
start "$ONCE"
post wait=60 window >/dev/null || fail "the tray window did not come"
# The change is due 5 s after the start; the scheduler sees it at its next
# pass, at most a minute later.
await_wallpaper 80 "$before" >/dev/null && echo "ok: the wallpaper changed at start" ||
  fail "no change at start"
post gone 30 >/dev/null && echo "ok: the program exited by itself" || fail "the program is still running"
check "no exit question was left" "$(post windows | grep -c '|#32770|1|Dekorama$')" 0
check "its change count saved" "$(setting "$ONCE/shell_Dekorama.conf" uint-appWPChanges)" 1

[ $failures = 0 ] && echo "all checks passed" || echo "$failures check(s) failed"
exit $failures
