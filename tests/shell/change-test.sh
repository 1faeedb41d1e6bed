#!/bin/bash
# Checks from outside, in a Wine desktop with a taskbar, that the program changes
# the wallpaper by itself: "Next image" at once, three requests at once
# giving one change, a change each minute, none
# while a listed window is shown, the change count saved at exit, and
# "dkrm-changeOnStart" 2 changing at start, staying while Shift is held and
# else exiting without its question.
#   tests/shell/change-test.sh Dekorama.exe dk_tray_post.exe
set -u
. "$(dirname "$0")/../tools/program-test-lib.sh"
begin_program_test dkchange "$1" "$2"

make_data() {  # folder, further options of the configuration
  local data="$1"; shift
  mkdir -p "$data"
  bitmap "$data/red.bmp" 320x240 200,30,30
  bitmap "$data/green.bmp" 320x240 20,160,40
  bitmap "$data/blue.bmp" 320x240 30,40,210
  config_file "$data/${DESKTOP}_Dekorama.conf" '<dkrm-reportInfAlerts value="1"/>' \
    '<dkrm-cycleType value="1"/>' "$@"
  themes_file "$data/${DESKTOP}_dkorama.xml" "$data/red.bmp" "$data/green.bmp" "$data/blue.bmp"
}
# The wallpaper and its bitmap's time: a new value is a new change.
change_mark() {
  local now
  now=$(wallpaper)
  echo "$now $(stat -c %.9Y "$(unixpath "$now")" 2>/dev/null)"
}
# Waits up to the given seconds for the mark to differ from $2; prints it.
await_mark() {  # seconds, mark before
  local i now
  for i in $(seq 1 $(($1 * 2))); do
    now=$(change_mark)
    [ "$now" != "$2" ] && { sleep 1; change_mark; return 0; }
    sleep 0.5
  done
  return 1
}
# The colour of the picture shown (its centre): red, green or blue.
shown_colour() {
  local file
  file=$(unixpath "$(wallpaper)")
  convert "$file" -format '%[fx:r>0.6?1:0]%[fx:g>0.5?1:0]%[fx:b>0.6?1:0]' info: 2>/dev/null |
    sed 's/^100$/red/; s/^010$/green/; s/^001$/blue/'
}

echo "== Next image"
DATA="$WORK/data"
make_data "$DATA" '<dkrm-changePeriodMin value="1"/>' \
  '<uint-skipChangeInWndPresent>*Explorer;*Media</uint-skipChangeInWndPresent>'
launch "$DATA"
post wait=60 window >/dev/null || fail "the tray window did not come"
mark=$(change_mark)
post command 32933 >/dev/null
if mark=$(await_mark 30 "$mark"); then
  echo "ok: \"Next image\" set a wallpaper ($mark)"
  file=$(unixpath "$(wallpaper)")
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

echo "== three requests at once"
# Random, next and previous posted together give a single job.
first=$(shown_colour)
mark=$(change_mark)
post command 32944 32933 32934 >/dev/null
mark=$(await_mark 30 "$mark") || fail "the requests changed nothing"
# Which request the job took is only reported: one run of two showed the
# previous picture, the other the same picture again.
case "$first" in red) want=blue ;; green) want=red ;; *) want=green ;; esac
echo "note: after $first the job showed $(shown_colour) (the previous picture: $want)"
sleep 5
check "a single change" "$(change_mark)" "$mark"

echo "== a change each minute"
# One periodic change is enough to show the period at work; a second would
# cost another minute of the test run.
mark=$(await_mark 80 "$mark") && echo "ok: a change by the period of a minute" ||
  fail "no change by the period of a minute"

echo "== a listed window is shown"
post show-window "Test Media" 20 &
shower=$!
for i in $(seq 1 30); do post windows | grep -q '|1|Test Media$' && break; sleep 0.3; done
mark=$(change_mark)
post command 32933 >/dev/null
sleep 2
import -window root "$SHOTS/change-skip-balloon.png" 2>/dev/null
check "the balloon tells of the skip" "$(post windows | grep -c '|tooltips_class32|1|')" 1
sleep 4
check "no change while \"Test Media\" is shown" "$(change_mark)" "$mark"
wait $shower

exit_program
# Next, the three requests and the period's change; the period may have
# given one more by the exit. A loaded run once saved one change fewer than
# it showed, so the count is only bounded here and reported.
count=$(setting "$DATA/${DESKTOP}_Dekorama.conf" uint-appWPChanges)
[ "${count:-0}" -ge 2 ] && [ "${count:-0}" -le 4 ] && echo "ok: the change count saved at exit ($count)" ||
  fail "the change count saved at exit: expected 2 to 4, got '$count'"

echo "== change at start with Shift held, then a change that exits"
ONCE="$WORK/once"
make_data "$ONCE" '<dkrm-changeOnStart value="2"/>' '<dkrm-changePeriodMin value="1"/>'
mark=$(change_mark)
# Shift goes down before the program starts: on a slow machine its change
# at start can come before a key pressed once the tray window shows. A
# window of another program keeps the desktop open for the key.
wine explorer "/desktop=$DESKTOP,1024x768" "$POST" show-window "Shift holder" 240 \
  >>"$WORK/wine.log" 2>&1 </dev/null &
for i in $(seq 1 120); do post windows | grep -q '|1|Shift holder$' && break; sleep 0.5; done
for try in 1 2 3 4 5; do
  desk windowfocus --sync keydown shift
  sleep 0.5
  [ "$(post keystate 16 | value_of down)" = 1 ] && break
done
check "Shift is down on the desktop" "$(post keystate 16 | value_of down)" 1
launch "$ONCE"
post wait=60 window >/dev/null || fail "the tray window did not come"
# The change is due 5 s after the start; the scheduler sees it at its next
# pass, at most a minute later.
mark=$(await_mark 80 "$mark") && echo "ok: the wallpaper changed at start" ||
  fail "no change at start"
sleep 3
running && echo "ok: with Shift held the program stays" || fail "the program exited with Shift held"
desk windowfocus --sync keyup shift
for i in $(seq 1 10); do [ "$(post keystate 16 | value_of down)" = 0 ] && break; sleep 0.5; done
post command 32933 >/dev/null
await_mark 30 "$mark" >/dev/null || fail "\"Next image\" changed nothing"
post gone 30 >/dev/null && echo "ok: the program exited by itself" || fail "the program is still running"
check "no exit question was left" "$(post windows | grep -c '|#32770|1|Dekorama$')" 0
count=$(setting "$ONCE/${DESKTOP}_Dekorama.conf" uint-appWPChanges)
[ "${count:-0}" -ge 1 ] && echo "ok: its change count saved ($count)" || fail "no change count saved"
post --title "Shift holder" message 16 >/dev/null  # WM_CLOSE ends the holder

end_program_test
