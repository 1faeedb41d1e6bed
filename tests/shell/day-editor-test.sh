#!/bin/bash
# Checks from outside, over the stand-in desktop shell, a calendar's day
# cell in the right-hand column with its zone as the renderer writes it, on
# a fresh user-data folder: resting on the cell shows the day's note below
# the pointer and without a taskbar button; a double-click on that same
# spot then opens the day's editor, whole on the work area, with the
# one-time hint about the notes' menu in front of it; the editor saves the
# day's note. The themes window's taskbar button, also minimised, carries
# its title. Screenshots of each step are kept.
#   tests/shell/day-editor-test.sh Dekorama.exe dk_tray_post.exe dk_desktopshell.exe
set -u
. "$(dirname "$0")/../tools/program-test-lib.sh"
begin_program_test dkdayedit "$1" "$2"
SHELL_EXE=$(realpath "$3")

DATA="$WORK/data"
mkdir -p "$DATA"
bitmap "$DATA/green.bmp" 320x240 40,110,60
config_file "$DATA/${DESKTOP}_Dekorama.conf" '<dkrm-changePeriodically value="0"/>'
themes_file "$DATA/${DESKTOP}_dkorama.xml" "$DATA/green.bmp"
NOTES="$DATA/DayNotes.txt"
printf '19/12/2026 Call Anna\r\n' >"$NOTES"
# The zone of the last wallpaper's cell for 19 December, in the last
# column of a calendar at the top right, kept between runs as the program
# keeps it (the action escaped once by the renderer and once by the store).
CELL_L=950 CELL_T=158 CELL_W=47 CELL_H=45
python3 - "$DATA/${DESKTOP}_zonestmp.conf" "$(winpath "$NOTES")" $CELL_L $CELL_T $CELL_W $CELL_H <<'PY'
import sys
path, notes, l, t, w, h = sys.argv[1], sys.argv[2], *map(int, sys.argv[3:])
def esc(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
action = ("HINTS:(USE-NOTE-AS-EDITOR,TITLE-DISABLED,NOSIZE,NOMOVE,REDRAW-AFTER-EDIT,FULL-WND-EDIT)"
          "X:(%d),Y:(%d),W:(%d),H:(%d)FG:(16777215),BG:(3355443),TITLE:(Date: 19.12.2026)"
          "EDIT-FILE:(%s)EDIT-KEY:(19/12/2026 )<TOOLTIP>19.12.2026\r\nCall Anna</TOOLTIP>"
          % (l, t, w, h, notes))
with open(path, "w", newline="") as out:
    out.write("<?xml version='1.0' encoding='Windows-1251'?>\n\n<active-zones>\n")
    out.write('<zone0-l value="%d"/><zone0-t value="%d"/><zone0-r value="%d"/><zone0-b value="%d"/>'
              % (l, t, l + w, t + h))
    out.write("<zone0-t>%s</zone0-t>\n</active-zones>\n" % esc(action))
PY

wine explorer "/desktop=$DESKTOP,1024x768" "$SHELL_EXE" "--out=$(winpath "$WORK/shell.txt")" \
  >>"$WORK/wine.log" 2>&1 </dev/null &
for i in $(seq 1 120); do grep -q "^defview " "$WORK/shell.txt" 2>/dev/null && break; sleep 0.5; done
grep -q "^defview " "$WORK/shell.txt" 2>/dev/null || fail "the stand-in desktop shell did not start"

launch "$DATA"
post wait=60 window >/dev/null || fail "the tray window did not come"
# The taskbar's top is the work area's bottom.
bar_top() { post taskbar | head -1 | sed 's/^button: //' | cut -d' ' -f2; }

echo "== the themes window in the taskbar"
themes="Dekorama - Wallpapers list"
post command 32771 >/dev/null
if await_box "$themes\$" 1 40; then
  check "its button carries its title" "$(post taskbar | grep -c "|#32770|$themes\$")" 1
  post --title "$themes" message 0x112 0xF020 >/dev/null  # SC_MINIMIZE
  sleep 1
  import -window root "$SHOTS/day-editor-themes-minimised.png" 2>/dev/null
  post taskbar | sed 's/^/    | /'
  check "minimised, its button still carries its title" "$(post taskbar | grep -c "|#32770|$themes\$")" 1
  post --title "$themes" message 0x112 0xF120 >/dev/null  # SC_RESTORE
  close_themes
else
  fail "the themes window did not open"
fi

echo "== resting on the cell"
x=$((CELL_L + CELL_W / 2)); y=$((CELL_T + CELL_H / 2))
tip=""
for try in $(seq 1 20); do
  desk mousemove --window %1 $((x - 8)) $((y - 6)) >/dev/null
  sleep 0.2
  desk mousemove --window %1 $x $y >/dev/null
  for i in 1 2 3 4 5 6 7 8; do
    sleep 0.5
    out=$(post hint)
    [ "$(value_of visible <<<"$out")" = 1 ] && { tip=$out; break 2; }
  done
done
import -window root "$SHOTS/day-editor-tooltip.png" 2>/dev/null
if [ -n "$tip" ]; then
  echo "ok: the day's note shows ($(sed -n '/^text: /,$p' <<<"$tip" | sed 's/^text: //' | tr -d '\r' | tr '\n' ' '))"
  read -r tl tt tr tb <<<"$(value_of rect <<<"$tip")"
  # The pointer's spot stays free: a click there reaches the desktop.
  if [ "$x" -ge "$tl" ] && [ "$x" -lt "$tr" ] && [ "$y" -ge "$tt" ] && [ "$y" -lt "$tb" ]; then
    fail "the tooltip ($tl $tt $tr $tb) lies under the pointer ($x $y)"
  else
    echo "ok: the tooltip ($tl $tt $tr $tb) stands clear of the pointer ($x $y)"
  fi
  [ "$tt" -gt "$y" ] && echo "ok: below the pointer" || fail "the tooltip is not below the pointer"
  # A click on the tooltip itself goes to the desktop beneath it.
  under=$(post at $(((tl + tr) / 2)) $(((tt + tb) / 2)))
  case "$under" in
    *"|SysListView32|"*) echo "ok: a click on the tooltip reaches the desktop's list" ;;
    *) fail "a click on the tooltip goes to ($under)" ;;
  esac
  buttons=$(post taskbar)
  sed 's/^/    | /' <<<"$buttons"
  grep -q "|tooltips_class32|" <<<"$buttons" && fail "the tooltip has a taskbar button" ||
    echo "ok: no taskbar button for the tooltip"
  grep -q "^button: [0-9 -]*||\$" <<<"$(sed 1d <<<"$buttons")" && fail "a blank taskbar button"
else
  fail "no tooltip on a rest on the cell"
fi

echo "== a double-click on the same spot, the tooltip shown"
desk click --repeat 2 --delay 80 1
editor=$(find_box 'Date: 19.12.2026$' 30)
if [ -z "$editor" ]; then
  fail "a double-click where the tooltip showed opened no editor"
  # The checks of the editor itself go on with a double-click beside it.
  desk mousemove --window %1 $((x - 6)) $((y - 6)) click --repeat 2 --delay 80 1
  editor=$(find_box 'Date: 19.12.2026$' 30)
fi
# The one-time hint of a fresh data folder comes with the first editor.
for i in $(seq 1 10); do post windows | grep -q "|1|Dekorama: Hint\$" && break; sleep 0.3; done
sleep 1
import -window root "$SHOTS/day-editor-open.png" 2>/dev/null
if [ -n "$editor" ]; then
  echo "ok: the day's editor opens"
  title="Date: 19.12.2026"
  read -r _ el et er eb <<<"$(post --title "$title" window | grep '^rect: ')"
  work_bottom=$(bar_top)
  if [ "$el" -ge 0 ] && [ "$et" -ge 0 ] && [ "$er" -le 1024 ] && [ "$eb" -le "${work_bottom:-768}" ]; then
    echo "ok: the editor ($el $et $er $eb) lies whole on the work area (bottom $work_bottom)"
  else
    fail "the editor ($el $et $er $eb) reaches past the work area (1024 x $work_bottom)"
  fi
  read -r _ hl ht hr hb <<<"$(post --title "Dekorama: Hint" window | grep '^rect: ')"
  if [ -n "${hl:-}" ] && [ "$hl" -ge 0 ] && [ "$ht" -ge 0 ] && [ "$hr" -le 1024 ] && [ "$hb" -le "${work_bottom:-768}" ]; then
    echo "ok: the hint ($hl $ht $hr $hb) lies whole on the work area"
  else
    fail "the hint (${hl:-} ${ht:-} ${hr:-} ${hb:-}) is not whole on the work area"
  fi
  # Top-level windows are listed from the front.
  order=$(post windows | grep -n "|#32770|1|\(Dekorama: Hint\|$title\)\$" | sed 's/^\([0-9]*\):.*|/\1 /')
  sed 's/^/    | /' <<<"$order"
  first=$(head -1 <<<"$order" | cut -d' ' -f2-)
  case "$order" in
    *"Dekorama: Hint"*) check "the hint stands in front of the editor" "$first" "Dekorama: Hint" ;;
    *) fail "no one-time hint with the first editor" ;;
  esac
  post --title "Dekorama: Hint" command 1 >/dev/null
  await_box "Dekorama: Hint$" 0 20 || fail "the hint did not close"
  keys ctrl+End
  desk windowfocus --sync type --delay 50 " at noon"
  post --title "$title" command 1189 >/dev/null  # Save
  await_box "$title\$" 0 30 || fail "the editor did not close"
  grep -q "^19/12/2026 Call Anna at noon" "$NOTES" && echo "ok: the day's note is saved" ||
    fail "the day notes do not hold the edited note ($(cat "$NOTES"))"
else
  fail "no editor opened for the day"
fi

exit_program || fail "the exit question was not answered"
post --title "Program Manager" message 16 >/dev/null  # WM_CLOSE ends the stand-in shell
end_program_test
