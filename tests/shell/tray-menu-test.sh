#!/bin/bash
# Checks from outside, in a Wine desktop with a taskbar, the tray menu and
# the action hotkeys: "Next image" picked in the menu of the tray icon
# changes the wallpaper, Alt+W (hotkey 0) changes it, and a hotkey that
# another program holds is reported while the others still work.
#   tests/shell/tray-menu-test.sh Dekorama.exe dk_tray_post.exe
set -u
. "$(dirname "$0")/../tools/program-test-lib.sh"
begin_program_test dktraymenu "$1" "$2"
# The wallpaper bitmap's colour at its centre.
wallpaper_colour() {
  local file
  file=$(unixpath "$(wallpaper)")
  convert "$file" -gravity center -crop 1x1+0+0 -format '%[pixel:p{0,0}]' info: 2>/dev/null
}
# Waits until the colour of the wallpaper differs from $1.
await_colour() {  # colour before
  local i now
  for i in $(seq 1 40); do
    now=$(wallpaper_colour)
    [ -n "$now" ] && [ "$now" != "$1" ] && return 0
    sleep 0.5
  done
  return 1
}

DATA="$WORK/data"
mkdir -p "$DATA"
bitmap "$DATA/red.bmp" 320x240 200,30,30
bitmap "$DATA/green.bmp" 320x240 20,160,40
bitmap "$DATA/blue.bmp" 320x240 30,40,200
# Sequential order, so the menu starts with "Next image"; Ctrl+Shift+F5 as
# hotkey 2 ("Next image"), held by another program.
config_file "$DATA/${DESKTOP}_Dekorama.conf" '<dkrm-reportInfAlerts value="1"/>' \
  '<dkrm-changePeriodically value="0"/>' '<dkrm-cycleType value="1"/>' \
  '<uint-hotkey2 value="%3-116"/>'
themes_file "$DATA/${DESKTOP}_dkorama.xml" "$DATA/red.bmp" "$DATA/green.bmp" "$DATA/blue.bmp"

echo "== a hotkey held elsewhere"
wine explorer "/desktop=$DESKTOP,1024x768" "$POST" hold-hotkey 6 116 120 \
  >>"$WORK/wine.log" 2>&1 </dev/null &
sleep 3
launch "$DATA"
post wait=60 window >/dev/null || fail "the tray window did not come"
if await_box "Dekorama: Hotkeys" 1 40; then
  echo "ok: the held hotkey is reported"
  answer_box "Dekorama: Hotkeys" Return 1 >/dev/null
else
  fail "no notice of the held hotkey"
fi

echo "== Alt+W"
post command 32933 >/dev/null
await_wallpaper 30 "" >/dev/null || fail "no first wallpaper"
sleep 1
before=$(wallpaper_colour)
keys alt+w
await_colour "$before" && echo "ok: Alt+W changed the wallpaper" || fail "Alt+W changed nothing"

echo "== the tray menu"
sleep 1
before=$(wallpaper_colour)
# The program's icon is the only one in the notification area, at the
# right end of the taskbar.
desk mousemove --window %1 1014 758 click 3
sleep 1.5
import -window root "$SHOTS/tray-menu.png" 2>/dev/null
read -r left top right bottom <<<"$(post menu | value_of menu)"
if [ -n "${top:-}" ]; then
  echo "ok: a menu is open ($left $top $right $bottom)"
  # Its first item: "Next image" (a click: Wine gives the keys to the
  # window in front, not to a menu of the hidden tray window).
  desk mousemove --window %1 $((left + 30)) $((top + 9)) click 1
else
  fail "no menu opened"
fi
await_colour "$before" && echo "ok: \"Next image\" of the menu changed the wallpaper" ||
  fail "the menu's \"Next image\" changed nothing"

exit_program || fail "the exit question was not answered"
end_program_test
