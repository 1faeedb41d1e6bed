#!/bin/bash
# Checks from outside that the program binds the desktop hook and removes
# it at exit: a copy of the program whose "DKPinlet.dkm" is a stand-in that
# records its calls, started beside the stand-in desktop shell in a Wine
# desktop; SetHook gets the shell view and the tray window, and (0, 0) at
# exit.
#   tests/shell/desktop-hook-test.sh Dekorama.exe dk_tray_post.exe pinlet-standin.dkm \
#     dk_desktopshell.exe
set -u
. "$(dirname "$0")/../tools/program-test-lib.sh"
begin_program_test dkhook "$1" "$2"
STANDIN=$(realpath "$3")
SHELL_EXE=$(realpath "$4")

# A copy of the program folder whose hook module is the stand-in.
PROGRAM="$WORK/program"
cp -r "$(dirname "$EXE")" "$PROGRAM"
cp "$STANDIN" "$PROGRAM/DKPinlet.dkm"
EXE="$PROGRAM/Dekorama.exe"
CALLS="$PROGRAM/pinlet-calls.txt"
DATA="$WORK/data"
mkdir -p "$DATA"
bitmap "$DATA/red.bmp" 320x240 200,30,30
config_file "$DATA/${DESKTOP}_Dekorama.conf" '<dkrm-changePeriodically value="0"/>'
themes_file "$DATA/${DESKTOP}_dkorama.xml" "$DATA/red.bmp"

wine explorer "/desktop=$DESKTOP,1024x768" "$SHELL_EXE" "--out=$(winpath "$WORK/shell.txt")" \
  >>"$WORK/wine.log" 2>&1 </dev/null &
# A new Wine desktop and its shell can take a while to start on a loaded
# machine.
for i in $(seq 1 120); do grep -q "^defview " "$WORK/shell.txt" 2>/dev/null && break; sleep 0.5; done
view=$(tr -d '\r' <"$WORK/shell.txt" 2>/dev/null | sed -n 's/^defview //p')
[ -n "$view" ] || fail "the stand-in desktop shell did not start"

launch "$DATA"
tray=$(post wait=60 window | value_of window)
[ -n "$tray" ] || fail "the tray window did not come"
for i in $(seq 1 120); do [ -s "$CALLS" ] && break; sleep 0.5; done
check "SetHook gets the shell view and the tray window" "$(tr -d '\r' <"$CALLS" 2>/dev/null)" \
  "$view $tray"
# Exit, its question answered by a press of Yes (a key may reach the
# stand-in shell's window instead).
post command 32772 >/dev/null
await_box "Dekorama\$" 1 || fail "the exit question did not show"
post --title Dekorama command 6 >/dev/null
post gone 20 >/dev/null || fail "the program did not exit"
check "SetHook (0, 0) at exit" "$(tr -d '\r' <"$CALLS" 2>/dev/null | sed -n 2p)" "0 0"
post --title "Program Manager" message 16 >/dev/null  # WM_CLOSE ends the stand-in shell
end_program_test
