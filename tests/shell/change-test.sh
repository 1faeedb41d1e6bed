#!/bin/bash
# Checks from outside, in a Wine desktop with a taskbar, that the program changes
# the wallpaper by itself: "Next image" at once, the change count saved at
# exit, and "dkrm-changeOnStart" 2 changing at start and then exiting
# without its question.
#   tests/shell/change-test.sh Dekorama.exe dk_tray_post.exe
set -u
. "$(dirname "$0")/../tools/program-test-lib.sh"
begin_program_test dkchange "$1" "$2"

make_data() {  # folder, further options of the configuration
  local data="$1"; shift
  mkdir -p "$data"
  bitmap "$data/red.bmp" 320x240 200,30,30
  bitmap "$data/green.bmp" 320x240 20,160,40
  config_file "$data/${DESKTOP}_Dekorama.conf" '<dkrm-reportInfAlerts value="1"/>' "$@"
  themes_file "$data/${DESKTOP}_dkorama.xml" "$data/red.bmp" "$data/green.bmp"
}

echo "== Next image"
DATA="$WORK/data"
make_data "$DATA" '<dkrm-changePeriodically value="0"/>'
launch "$DATA"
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

exit_program
check "the change count saved at exit" "$(setting "$DATA/${DESKTOP}_Dekorama.conf" uint-appWPChanges)" 1

echo "== change at start, then exit"
ONCE="$WORK/once"
make_data "$ONCE" '<dkrm-changeOnStart value="2"/>' '<dkrm-changePeriodMin value="1"/>'
before=$(wallpaper)
launch "$ONCE"
post wait=60 window >/dev/null || fail "the tray window did not come"
# The change is due 5 s after the start; the scheduler sees it at its next
# pass, at most a minute later.
await_wallpaper 80 "$before" >/dev/null && echo "ok: the wallpaper changed at start" ||
  fail "no change at start"
post gone 30 >/dev/null && echo "ok: the program exited by itself" || fail "the program is still running"
check "no exit question was left" "$(post windows | grep -c '|#32770|1|Dekorama$')" 0
check "its change count saved" "$(setting "$ONCE/${DESKTOP}_Dekorama.conf" uint-appWPChanges)" 1

end_program_test
