#!/bin/bash
# Checks from outside, in a Wine desktop with a taskbar, how the themes
# window of Dekorama ends and sets a picture: "Set as wallpaper" on a
# chosen image changes the desktop's wallpaper; the close box with the
# remembered answer No closes the window and keeps the program in the
# notification area, with Yes it ends the program; while the close box
# asks, Preferences asked for from the tray bring the question forward;
# the exit question keeps the open window waiting behind it.
#   tests/themes/themes-apply-test.sh Dekorama.exe dk_tray_post.exe
set -u
. "$(dirname "$0")/themes-window-lib.sh"
begin_program_test dkapply "$1" "$2"
close_box() { themes message 0x112 0xF060 0 >/dev/null; }

DATA="$WORK/data"
mkdir -p "$DATA"
bitmap "$DATA/red.bmp" 64x48 200,30,30
bitmap "$DATA/green.bmp" 64x48 30,200,30
settings() {  # remembered answer of the close question
  config_file "$DATA/${DESKTOP}_Dekorama.conf" '<dkrm-changePeriodically value="0"/>' \
    '<dkrm-reportInfAlerts value="1"/>' "<uint-onExitFromMainWnd value=\"$1\"/>" \
    '<dkrm-selectCurWPAtOpen value="1"/>' '<dkrm-lastWallpaperNumber value="1"/>'
}
settings 2
themes_file "$DATA/${DESKTOP}_dkorama.xml" "$DATA/red.bmp" "$DATA/green.bmp"
post wallpaper "" >/dev/null

echo "== Set as wallpaper"
launch "$DATA"
open_window
before=$(wallpaper)
# The window opens with the last wallpaper shown (green) marked and
# current; Ctrl-W's command sets it.
themes command 32975 >/dev/null
now=$(await_wallpaper 20 "$before") && echo "ok: the wallpaper was set ($now)" ||
  fail "Set as wallpaper left the wallpaper as it was"

echo "== close box, remembered No"
close_box
wait_for_window 0 || fail "the close box left the window open"
sleep 1
running && echo "ok: the program stays in the notification area" || fail "the program ended"
exit_program || fail "the exit question was not answered"

echo "== close box asking, Preferences asked for from the tray meanwhile"
# The question is answered first: it comes to the front, no Preferences
# window covers its Yes and No.
settings 0
launch "$DATA"
open_window
close_box
question=$(find_box "Dekorama\$" 30) && echo "ok: the close box asks" || fail "the close box asked nothing"
post command 32774 >/dev/null
sleep 2
post windows | grep -q "|1|Preferences - Dekorama$" &&
  fail "the Preferences opened over the question" || echo "ok: no Preferences over the question"
check "the question is in front" "$(post foreground | cut -d'|' -f1)" "${question%%|*}"
answer_box "Dekorama\$" Escape 2 || fail "the question was not answered"
exit_program || fail "the exit question was not answered"

echo "== the exit question while the window is open"
# The window waits for the answer with the question in front of it: a
# click on the window leaves the question in front, and its close box
# asks no second question.
settings 0
launch "$DATA"
open_window
post command 32772 >/dev/null
question=$(find_box "Dekorama\$" 30) && echo "ok: the exit question asks" || fail "no exit question"
check "the question is the window's" "$(post --title Dekorama window | value_of owner)" \
  "$(themes window | value_of window)"
set -- $(themes window | value_of rect)
desk mousemove $(($1 + 60)) $(($2 + 330)) click 1 >/dev/null
sleep 1
check "a click on the window leaves the question in front" "$(post foreground | cut -d'|' -f1)" \
  "${question%%|*}"
close_box
sleep 2
check "the close box asks no second question" \
  "$(post windows | themes_filter "Dekorama$" | grep -c '|#32770|1|Dekorama$')" 1
answer_box "Dekorama\$" n 7 || fail "the exit question was not answered"
sleep 1
running && echo "ok: No keeps the program" || fail "No ended the program"
close_themes
exit_program || fail "the exit question was not answered"

echo "== close box, remembered Yes"
settings 1
launch "$DATA"
open_window
close_box
post gone 20 >/dev/null && echo "ok: the program ended" || fail "the program did not end"

post wallpaper "" >/dev/null
end_program_test
