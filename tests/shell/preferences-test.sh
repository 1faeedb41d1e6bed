#!/bin/bash
# Checks the Preferences window from outside, in a Wine desktop with a
# taskbar: the tray command opens it once only; a check box, a number and
# a hotkey set with the mouse and keys are in
# the configuration file after Ctrl+Enter, the window's placement is in the
# registry, the new hotkey fires, and "Start with Windows" makes and
# removes the Startup shortcut.
#   tests/shell/preferences-test.sh Dekorama.exe dk_tray_post.exe
set -u
. "$(dirname "$0")/../tools/program-test-lib.sh"
begin_program_test dkprefs "$1" "$2"
TITLE="Preferences - Dekorama"
CONF="$WORK/data/${DESKTOP}_Dekorama.conf"
wallpaper() {
  wine reg query 'HKCU\Control Panel\Desktop' /v Wallpaper 2>/dev/null </dev/null | tr -d '\r' |
    sed -n 's/^ *Wallpaper *REG_SZ *//p'
}
shortcut() { find "$WINEPREFIX/drive_c/users" -iname 'Dekorama.lnk' 2>/dev/null | head -1; }
# Clicks (once, or twice with a 2) at a point of the Preferences window;
# x "value" is the value column, near the window's right edge (the window
# and its label column widen, and it may move, to the texts of a section).
click_at() {  # x, y in the window, [clicks]
  local x=$1 y=$2 clicks=${3:-1}
  set -- $(post --title "$TITLE" window | value_of rect)
  [ $# -ge 4 ] && { X0=$1 Y0=$2 W=$(($3 - $1)); }
  [ "$x" = value ] && x=$((W - 120))
  desk mousemove $((X0 + x)) $((Y0 + y)) click --repeat "$clicks" 1 >/dev/null
  sleep 0.6
}
# Rows of the option list and entries of the section list, 17 pixels apart.
row_y() { echo $((48 + 17 * $1)); }
section_y() { echo $((32 + 17 * $1)); }
open_preferences() {
  post command 32774 >/dev/null
  await_box "$TITLE\$" 1 || { fail "Preferences did not open"; return 1; }
  set -- $(post --title "$TITLE" window | value_of rect)
  X0=$1 Y0=$2 W=$(($3 - $1))
  sleep 1
}
ctrl_enter() {
  desk windowfocus --sync keydown Control_L >/dev/null
  sleep 0.3
  desk key Return >/dev/null
  sleep 0.2
  desk keyup Control_L >/dev/null
  await_box "$TITLE" 0 || fail "Ctrl+Enter did not close Preferences"
}

DATA="$WORK/data"
mkdir -p "$DATA"
bitmap "$DATA/red.bmp" 320x240 200,30,30
bitmap "$DATA/green.bmp" 320x240 20,160,40
config_file "$CONF" '<dkrm-reportInfAlerts value="1"/>' '<dkrm-changePeriodically value="0"/>' \
  '<dkrm-cycleType value="1"/>'
themes_file "$DATA/${DESKTOP}_dkorama.xml" "$DATA/red.bmp" "$DATA/green.bmp"
launch "$DATA"
post wait=60 window >/dev/null || fail "the tray window did not come"

echo "== opened once"
open_preferences
post command 32774 >/dev/null
sleep 1
check "a second Options opens no second window" \
  "$(post --title "$TITLE" window | value_of count)" 1

echo "== a check box, a number and a hotkey"
click_at 96 "$(section_y 2)"           # Hotkeys
click_at value "$(row_y 4)"            # Next wallpaper
click_at value "$(row_y 4)" 2
keys ctrl+shift+F6
click_at 330 "$(row_y 1)"
click_at 114 "$(section_y 6)"          # System options
click_at 330 "$(row_y 1)"              # Load directories with subfolders
keys space
click_at value "$(row_y 10)"             # Distance to stick windows together
click_at value "$(row_y 10)" 2
keys ctrl+a 2 5 Return
sleep 0.5
click_at 330 "$(row_y 2)"
import -window root "$SHOTS/preferences-before-ok.png" 2>/dev/null
ctrl_enter
sleep 1
check "the check box is stored" "$(setting "$CONF" uint-loadDirsRecursively)" 0
check "the number is stored" "$(setting "$CONF" uint-stickWindowsThreshold)" 25
check "the hotkey is stored" "$(setting "$CONF" uint-hotkey2)" "%3-117"
placement=$(wine reg query 'HKCU\SOFTWARE\Quillbeam\Dekorama' 2>/dev/null </dev/null | tr -d '\r')
for value in Wnd_Preferences Wnd_PreferencescW; do
  echo "$placement" | grep -q "^ *$value " && echo "ok: $value is kept" || fail "no $value"
done

echo "== the new hotkey fires"
before=$(wallpaper)
desk windowfocus --sync key ctrl+shift+F6 >/dev/null
changed=""
for i in $(seq 1 60); do
  now=$(wallpaper)
  [ -n "$now" ] && [ "$now" != "$before" ] && { changed=1; break; }
  sleep 0.5
done
[ -n "$changed" ] && echo "ok: Ctrl+Shift+F6 changed the wallpaper" ||
  fail "Ctrl+Shift+F6 changed no wallpaper"

echo "== Start with Windows"
# An earlier run in this prefix may have left one.
rm -f "$(shortcut)"
for want in on off; do
  open_preferences
  click_at 330 "$(row_y 1)"            # Start with Windows
  keys space
  ctrl_enter
  sleep 1
  if [ $want = on ]; then
    [ -n "$(shortcut)" ] && echo "ok: on makes Dekorama.lnk" || fail "on made no Dekorama.lnk"
  else
    [ -z "$(shortcut)" ] && echo "ok: off removes Dekorama.lnk" || fail "off left Dekorama.lnk"
  fi
done

exit_program || fail "the exit question was not answered"
end_program_test
