#!/bin/bash
# Checks from outside that a zone's tooltip shows when the mouse rests on
# it: the program with its own DKPinlet beside the stand-in desktop shell in
# a Wine desktop, a zone with a tooltip as a renderer writes it ("&"
# escaped), the mouse moved there and resting; the hint shows the text
# decoded, and goes when the mouse moves on.
#   tests/shell/desktop-hover-test.sh Dekorama.exe dk_tray_post.exe dk_desktopshell.exe
set -u
. "$(dirname "$0")/../tools/program-test-lib.sh"
begin_program_test dkhover "$1" "$2"
SHELL_EXE=$(realpath "$3")

DATA="$WORK/data"
mkdir -p "$DATA"
bitmap "$DATA/red.bmp" 320x240 200,30,30
config_file "$DATA/${DESKTOP}_Dekorama.conf" '<dkrm-changePeriodically value="0"/>'
themes_file "$DATA/${DESKTOP}_dkorama.xml" "$DATA/red.bmp"
# The zones of the last wallpaper, as the program keeps them between runs:
# the action "<TOOLTIP>Mom &amp; Dad</TOOLTIP>", escaped once more by the
# store.
{
  printf "<?xml version='1.0' encoding='Windows-1251'?>\n\n<active-zones>\n"
  printf '<zone0-l value="400"/><zone0-t value="300"/><zone0-r value="700"/><zone0-b value="500"/>'
  printf '<zone0-t>&lt;TOOLTIP&gt;Mom &amp;amp; Dad&lt;/TOOLTIP&gt;</zone0-t>\n</active-zones>\n'
} >"$DATA/${DESKTOP}_zonestmp.conf"

wine explorer "/desktop=$DESKTOP,1024x768" "$SHELL_EXE" "--out=$(winpath "$WORK/shell.txt")" \
  >>"$WORK/wine.log" 2>&1 </dev/null &
for i in $(seq 1 120); do grep -q "^defview " "$WORK/shell.txt" 2>/dev/null && break; sleep 0.5; done
grep -q "^defview " "$WORK/shell.txt" 2>/dev/null || fail "the stand-in desktop shell did not start"

launch "$DATA"
post wait=60 window >/dev/null || fail "the tray window did not come"
close_themes
hint() { post hint; }
# Moves into the zone until the hint shows: the hook is bound a few
# seconds after the start.
shown=""
for try in $(seq 1 20); do
  desk mousemove --window %1 $((500 + try)) 400 >/dev/null
  sleep 0.2
  desk mousemove --window %1 $((520 + try)) 410 >/dev/null
  for i in 1 2 3 4 5 6 7 8; do
    sleep 0.5
    out=$(hint)
    if [ "$(value_of visible <<<"$out")" = 1 ]; then shown=$(value_of text <<<"$out"); break 2; fi
  done
done
check "the resting mouse shows the zone's tooltip, decoded" "$shown" "Mom & Dad"
# Moved on, out of the zone: the hint goes.
desk mousemove --window %1 200 650 >/dev/null
sleep 0.3
desk mousemove --window %1 210 660 >/dev/null
gone=0
for i in $(seq 1 20); do
  [ "$(hint | value_of visible)" = 1 ] || { gone=1; break; }
  sleep 0.3
done
check "moving on hides the hint" "$gone" 1
exit_program || fail "the exit question was not answered"
post --title "Program Manager" message 16 >/dev/null  # WM_CLOSE ends the stand-in shell
end_program_test
