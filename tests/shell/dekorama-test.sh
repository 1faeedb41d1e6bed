#!/bin/bash
# Checks the program Dekorama from outside, in a Wine desktop of its own
# with a taskbar, in the build's Wine session: one copy per user, the
# hidden tray window published as "MainWindow", its icon in the taskbar,
# the picture buttons of its windows' title bars, the About box, Exit with
# its question, the settings saved, "-wait", and the first start's Startup
# shortcut.
#   tests/shell/dekorama-test.sh Dekorama.exe dk_tray_post.exe
set -u
. "$(dirname "$0")/../tools/program-test-lib.sh"
begin_program_test dkprogram "$1" "$2"

# A user-data folder with settings and two pictures; data files inside
# a desktop other than the default one carry its name ("$DESKTOP"_).
make_data() {
  local data="$1"
  mkdir -p "$data"
  bitmap "$data/red.bmp" 320x240 200,30,30
  bitmap "$data/green.bmp" 320x240 20,160,40
  config_file "$data/${DESKTOP}_Dekorama.conf" '<dkrm-changePeriodically value="0"/>'
  themes_file "$data/${DESKTOP}_dkorama.xml" "$data/red.bmp" "$data/green.bmp"
}

# Exits through the tray command, the question answered with the key
# ("y" Yes, "n" No).
exit_with() {
  post command 32772 >/dev/null
  local button=7
  [ "$1" = y ] && button=6
  answer_box "Dekorama$" "$1" $button
  case $? in
    0) return ;;
    2) fail "the exit question did not show"; return ;;
  esac
  fail "the exit question stayed after '$1'"
  import -window root "$SHOTS/dekorama-exit-$1.png" 2>/dev/null
  post windows | grep '|1|'
}

DATA="$WORK/data"
make_data "$DATA"
# The Startup shortcut, wherever the prefix keeps the user's Startup folder.
shortcut() { find "$WINEPREFIX/drive_c/users" -iname 'Dekorama.lnk' 2>/dev/null | head -1; }

echo "== beside the program"
[ -f "$(dirname "$EXE")/clocktempl.wpt" ] && echo "ok: the clock pages' template lies beside it" ||
  fail "no clocktempl.wpt beside the program"
# The controls' dialogs (information window, URL entry, options, choice).
dialogs=$(x86_64-w64-mingw32-windres -i "$EXE" -O rc 2>/dev/null | grep -cE '^(182|250|260|263) DIALOG')
check "the controls' dialogs are in the program" "$dialogs" 4

echo "== start"
launch "$DATA"
post wait=60 window >"$WORK/window.txt"
check "the tray window is published" "$(grep -c '^window:' "$WORK/window.txt")" 1
check "the tray window is the About box" "$(value_of title <"$WORK/window.txt")" "About"
check "the tray window is hidden" "$(value_of visible <"$WORK/window.txt")" 0
handle=$(value_of window <"$WORK/window.txt")
reg=$(wine reg query 'HKCU\SOFTWARE\Quillbeam\Dekorama' /v MainWindow 2>/dev/null </dev/null |
  tr -d '\r' | sed -n 's/.*REG_DWORD *0x\([0-9a-fA-F]*\).*/\1/p')
check "\"MainWindow\" names it" "$((16#${reg:-0}))" "$handle"
post windows >"$WORK/windows.txt"
check "DK_ROOT exists hidden" "$(grep -c '|0|DK_ROOT$' "$WORK/windows.txt")" 1
sleep 3
import -window root "$SHOTS/dekorama-taskbar.png" 2>/dev/null
icon=$(python3 - "$SHOTS/dekorama-taskbar.png" <<'PY'
import subprocess, sys
# Pixels of the icon's sky (one flat colour) in the bottom 40 rows (the
# taskbar).
out = subprocess.run(["convert", sys.argv[1], "-crop", "1024x40+0+728", "+repage", "txt:-"],
                     capture_output=True, text=True).stdout
print(sum(1 for line in out.splitlines() if "#729FCF" in line.upper()))
PY
)
[ "${icon:-0}" -ge 20 ] && echo "ok: the icon shows in the taskbar ($icon pixels)" ||
  fail "the icon's colour is not in the taskbar ($icon pixels)"

echo "== a second copy"
launch "$DATA"
# The first copy answers by opening its themes window.
notice=0
await_box "Dekorama - Wallpapers list$" 1 40 && notice=1
check "the first copy opens its themes window" "$notice" 1
# Its title bar's buttons are pictures: the close button shows a cross, not
# the letter "r" that stands in for it where Wine lacks its Marlett face.
sleep 1
read -r left top right _ <<<"$(post --title "Dekorama - Wallpapers list" window | value_of rect)"
import -window "$(desk | head -1)" "$SHOTS/dekorama-themes-caption.png" 2>/dev/null
if cross=$(python3 "$(dirname "$0")/../tools/caption-cross.py" "$SHOTS/dekorama-themes-caption.png" \
  "${left:-0}" "${top:-0}" "${right:-0}"); then
  echo "ok: the close button shows a cross ($cross)"
else
  fail "the close button shows no cross ($cross)"
fi
# Closed again with its Cancel button, so that later questions are not
# kept behind it.
close_themes
sleep 4
post windows >"$WORK/windows.txt"
check "the second copy ended, one tray window stays" "$(grep -c '|#32770|0|About$' "$WORK/windows.txt")" 1
check "one root window" "$(grep -c '|DK_ROOT$' "$WORK/windows.txt")" 1

echo "== About"
post command 32915 >/dev/null
sleep 2
check "the About box shows" "$(post window | value_of visible)" 1
# Wine's taskbar gives a button to shown windows that have no owner only,
# whatever their styles.
check "the About box has its taskbar button" "$(post taskbar | grep -c '|#32770|About$')" 1
import -window root "$SHOTS/dekorama-about.png" 2>/dev/null
keys Escape
sleep 1
check "Escape hides the About box" "$(post window | value_of visible)" 0

echo "== -wait=YES does not wait, -wait=yes does"
launch "$DATA" -wait=YES
sleep 6
check "-wait=YES ended at once" "$(post windows | grep -c '|#32770|[01]|About$')" 1
launch "$DATA" -wait=yes
sleep 5
# The themes window that -wait=YES brought up is closed before the exit.
close_themes

echo "== Exit"
exit_with n
check "No keeps the program" "$(post window | grep -c '^window:')" 1
exit_with y
post gone 30 >/dev/null && echo "ok: Yes ends the program" || fail "the program is still running"
check "the first copy saved its start count" "$(setting "$DATA/${DESKTOP}_Dekorama.conf" uint-appStarts)" 1
# The waiting copy takes over once the first has gone.
post wait=30 window >"$WORK/window2.txt"
handle2=$(value_of window <"$WORK/window2.txt")
[ -n "$handle2" ] && [ "$handle2" != "$handle" ] && echo "ok: -wait=yes started after the first ended" ||
  fail "-wait=yes did not take over ($handle2)"
exit_with y
post gone 30 >/dev/null && echo "ok: the waiting copy ends too" || fail "the waiting copy is still running"
check "the start count saved at exit" "$(setting "$DATA/${DESKTOP}_Dekorama.conf" uint-appStarts)" 2
# A copy still running would make the first start below a second copy.
running && { fail "a copy still runs before the first start"; exit $failures; }

echo "== first start"
FRESH="$WORK/fresh"
mkdir -p "$FRESH"
rm -f "$(shortcut)"
launch "$FRESH"
# The first start asks for the language before the tray window exists,
# only when there are several language files: with the one beside the
# program it shows neither the choice nor the Preferences.
post wait=60 window >/dev/null
check "the first start asks for no language" \
  "$(post windows | grep -c -E '[|](Select language|Preferences - Dekorama)$')" 0
close_themes
# The first start's notice closes by itself before the exit question.
await_box "Dekorama$" 0 60
[ -n "$(shortcut)" ] && echo "ok: the first start made the Startup shortcut" ||
  fail "no Startup shortcut after the first start"
exit_with y
post gone 15 >/dev/null
rm -f "$(shortcut)"
launch "$FRESH"
post wait=60 window >/dev/null
sleep 2
close_themes
[ -n "$(shortcut)" ] && fail "a later start made the shortcut again" ||
  echo "ok: only the first start makes the shortcut"
exit_with y
post gone 15 >/dev/null

end_program_test
