#!/bin/bash
# Drives the calendar pickers library through dk_vadorod.exe inside a Wine
# desktop: keys and clicks come from xdotool, the tool prints what the
# library returned and what its dialogs showed, and the files the editor
# writes are compared byte for byte.
#   tests/tools/vadorod-test.sh path/to/dk_vadorod.exe
set -u
EXE=$(realpath "$1")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/dkvadorod.XXXXXX")
WINDIR_UNIX=$(winepath -u 'C:\windows' 2>/dev/null | tr -d '\r')
INI="$WINDIR_UNIX/HOLIDAYS.INI"
SERVERS=()
cleanup() {
  rm -f "$INI"
  for size in 1024x768 320x240; do printf 'quit' >"$WORK/requests$size"; done
  sleep 1
  for pid in "${SERVERS[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  # The last desktop started sets the session's screen size, also for the
  # programs of later tests on the default desktop: a short-lived desktop
  # of the usual size gives it back.
  timeout 60 wine explorer "/desktop=${DESKTOP}end,1024x768" cmd /c exit >/dev/null 2>&1 </dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
check() { if [ "$2" = "$3" ]; then echo "ok: $1"; else fail "$1: expected '$3', got '$2'"; fi; }
winpath() { winepath -w "$1" 2>/dev/null | tr -d '\r'; }

# Desktops of this run only: one left over from another run may hold
# windows of an X display that is gone.
DESKTOP=dkvadorod$$
OUT="$WORK/out"
# One copy of the tool per desktop (one per screen size) serves every call
# made there: starting a Wine program takes seconds, a call does not. The
# last desktop started sets the screen size, so each is started when its
# first call comes, and the small one's calls come last.
serve() { # size
  wine explorer "/desktop=$DESKTOP$1,$1" "$EXE" --serve "$(winpath "$WORK")\\requests$1" \
    >"$WORK/server$1.log" 2>&1 </dev/null &
  SERVERS+=($!)
}
OUT_WIN="$(winpath "$WORK")\\out"

# Asks the tool in the Wine desktop of the given size for a call and waits
# until its dialog shows (or the call has ended).
start() { # size args...
  local size=$1 request
  shift
  rm -f "$OUT" "$OUT.txt"
  [ "${CURRENT:-}" = "$DESKTOP$size" ] || serve "$size"
  CURRENT="$DESKTOP$size"
  request="$OUT_WIN"
  for arg in "$@"; do request+=$'\t'"$arg"; done
  # Until the tool is up, an earlier request may still lie there.
  for _ in $(seq 1 150); do [ -e "$WORK/requests$size" ] || break; sleep 0.2; done
  printf '%s' "$request" >"$WORK/request.tmp"
  mv "$WORK/request.tmp" "$WORK/requests$size"
  for _ in $(seq 1 150); do
    grep -qE '^(ready|\[.*\] -?[0-9]+)' "$OUT" 2>/dev/null && break
    sleep 0.2
  done
  sleep 0.3
}
# Waits for the tool to end and prints its output.
finish() {
  for _ in $(seq 1 100); do
    grep -qE '^\[.*\] -?[0-9]+' "$OUT" 2>/dev/null && break
    sleep 0.2
  done
  tr -d '\r' <"$OUT" >"$OUT.txt"
  sed 's/^/    | /' "$OUT.txt"
}
result() { grep -E '^\[.*\] -?[0-9]+$' "$OUT.txt" | tail -1; }
value() { sed -n "s/^$1: //p" "$OUT.txt" | head -1; }
xdo() { xdotool search --name "$CURRENT - Wine desktop" windowfocus --sync "$@"; }
# Clicks on the caption of the dialog, so that keys reach it.
focus_dialog() {
  local x y w h
  read -r x y w h <<<"$(sed -n 's/^dialog: //p' "$OUT" | tr -d '\r' | head -1)"
  xdo mousemove $((x + w / 2)) $((y + 8)) click 1
  sleep 0.3
}
day_point() { sed -n "s/^day $1: //p" "$OUT" | tr -d '\r' | head -1; }
# Clicks into the editor's edit box.
focus_edit() {
  local x y
  read -r x y <<<"$(sed -n 's/^edit box: //p' "$OUT" | tr -d '\r' | head -1)"
  xdo mousemove "$x" "$y" click 1
  sleep 0.3
}

echo "== date picker"
start 1024x768 GetDate --select 2004-03-05
focus_dialog
xdo key Return
finish
check "Return takes the selected day" "$(result)" "[05/3/2004 ] [05 March 2004] 1"
check "two by two months on 1024x768" "$(value months)" "4"

start 1024x768 GetDate --select 2004-03-05
focus_dialog
xdo key Escape
finish
check "Escape cancels" "$(result)" "[] [] 0"

start 1024x768 GetDate --select 2004-03-05
focus_dialog
xdo key alt+F4
finish
check "the close command cancels" "$(result)" "[] [] 0"

start 1024x768 Show4Months --select 2004-03-05
focus_dialog
xdo key Return
finish
check "Show4Months takes the day and hands out no text" "$(result)" "[] [] 1"

start 1024x768 GetDate --select 2004-03-05 --find 2004-03-10
read -r dx dy <<<"$(day_point 2004-3-10)"
if [ -n "${dx:-}" ]; then
  xdo mousemove "$dx" "$dy" click --repeat 2 --delay 80 1
else
  fail "no cell found for 10 March 2004"
fi
finish
check "a double-click on a day takes it" "$(result)" "[10/3/2004 ] [10 March 2004] 1"

start 1024x768 GetDate --select 2004-03-05
read -r x y w h <<<"$(sed -n 's/^dialog: //p' "$OUT" | tr -d '\r' | head -1)"
# Beside the OK button, below the calendar.
xdo mousemove $((x + 12)) $((y + h - 14)) click --repeat 2 --delay 80 1
finish
check "a double-click on the dialog takes the selection" "$(result)" "[05/3/2004 ] [05 March 2004] 1"


echo "== resizing"
# The tool sizes each dialog as its border would (600x500, 10x10), then
# maximises and restores it; "layout STEP KEY: values" after each step.
lay() { sed -n "s/^layout $1: //p" "$OUT.txt" | head -1; }
size_of() { lay "$1 window" | cut -d' ' -f3,4; }
# Where a control sits against the client area: "left top right-distance
# bottom-distance".
distances() { # step id
  local cw ch l t r b
  read -r cw ch <<<"$(lay "$1 client")"
  read -r l t r b <<<"$(lay "$1 control $2")"
  echo "$l $t $((cw - r)) $((ch - b))"
}
# OK centred (to a pixel) at its starting distance from the bottom.
ok_centred() { # step
  local cw ch l t r b
  read -r cw ch <<<"$(lay "$1 client")"
  read -r l t r b <<<"$(lay "$1 control 1")"
  [ $((l + r - cw)) -ge -1 ] && [ $((l + r - cw)) -le 1 ] && echo "centred $((ch - b))" ||
    echo "off centre by $((l + r - cw)) at $((ch - b))"
}
close_dialog() { # key, pressed after a click on the restored dialog's caption
  local x y w h
  read -r x y w h _ <<<"$(sed -n 's/^layout restored window: //p' "$OUT" | tr -d '\r')"
  xdo mousemove $((x + w / 2)) $((y + 8)) click 1
  sleep 0.3
  xdo key "$1"
}

start 1024x768 GetDate --select 2004-03-05 --layout
close_dialog Escape
finish >/dev/null
start_size=$(size_of start)
ok_start=$(ok_centred start)
check "the date picker starts with OK centred" "${ok_start%% *}" "centred"
check "600x500 is held to the two-by-two size" "$(size_of 600x500)" "$start_size"
read -r cw ch mw mh _ months <<<"$(lay '10x10 month')"
check "10x10 gives the minimum: one whole month" \
  "$months $cw $([ "${ch:-0}" -ge "${mh:-1}" ] && echo high)" "1 $mw high"
check "OK follows at 10x10" "$(ok_centred 10x10)" "$ok_start"
read -r mx my mw mh zoomed <<<"$(lay 'maximised window' | sed 's/ zoomed//')"
read -r rx ry rw rh _ <<<"$(lay 'restored window')"
check "maximised to the two-by-two size" "$mw $mh $zoomed" "$start_size 1"
centre_x=$((2 * mx + mw - 2 * rx - rw)) centre_y=$((2 * my + mh - 2 * ry - rh))
if [ "${centre_x#-}" -le 2 ] && [ "${centre_y#-}" -le 2 ] && [ "$mx" -ge 0 ] && [ "$my" -ge 0 ] &&
  [ $((mx + mw)) -le 1024 ] && [ $((my + mh)) -le 768 ]; then
  echo "ok: the maximised window is centred on the restored one, on the screen"
else
  fail "maximised at $mx $my $mw $mh, restored at $rx $ry $rw $rh"
fi
check "OK follows when maximised" "$(ok_centred maximised)" "$ok_start"
check "restoring gives the size back" "$(size_of restored)" "$(size_of 10x10)"

start 1024x768 EditNote "$(winpath "$WORK/layout.txt")" --layout
close_dialog alt+F4
finish >/dev/null
read -r sw sh <<<"$(size_of start)"
check "the editor widens to 600 but keeps its height" "$(size_of 600x500)" "600 $sh"
for id in 1000 2000; do
  check "control $id stretches with the width" "$(distances 600x500 $id | cut -d' ' -f1-3)" \
    "$(distances start $id | cut -d' ' -f1-3)"
done
check "OK keeps its right and bottom distances" "$(distances 600x500 1 | cut -d' ' -f3,4)" \
  "$(distances start 1 | cut -d' ' -f3,4)"
check "Clear field keeps its left and bottom distances" "$(distances 600x500 2 | cut -d' ' -f1,4)" \
  "$(distances start 2 | cut -d' ' -f1,4)"
check "10x10 gives the editor's starting size, its minimum" "$(size_of 10x10)" "$sw $sh"
check "maximised the editor is twice as wide" "$(lay 'maximised window' | cut -d' ' -f3-)" \
  "$((2 * sw)) $sh zoomed 1"
check "restoring gives the editor's size back" "$(size_of restored)" "$sw $sh"
[ -e "$WORK/layout.txt" ] && fail "closing the editor wrote a file" || echo "ok: closing wrote no file"

echo "== holidays"
# The calendar captured without and with a fixture INI, cell by cell ("cell
# DATE: x y w h text N hash H"): the fixture's holidays on weekdays, one of
# them without a name, must be the only cells that change, each to more
# text pixels (bold); its named days change nothing.
capture() { # name
  xdo mousemove 1 1
  start 1024x768 GetDate --select 2004-03-05 --cells "$(winpath "$WORK")\\$1.bmp"
  focus_dialog
  xdo key Escape
  finish >/dev/null
  grep '^cell ' "$OUT.txt" | sed 's/^cell //; s/://' >"$WORK/$1.cells"
}
rm -f "$INI"
capture plain
printf '%s\r\n' '[FixedHolidays]' '0317=St Patrick' '0401=' '1225=Christmas' \
  '[MovableHolidays]' 'E+1=Easter Monday' '5,2,5=Spring holiday' 'A=Advent 1' \
  '[FixedNamedDays]' '0310=Name day' '[MovableNamedDays]' 'E-2=Good Friday' >"$INI"
capture holidays
cells=$(wc -l <"$WORK/plain.cells")
[ "$cells" -ge 100 ] && echo "ok: $cells day cells captured" ||
  fail "only $cells day cells captured: $(head -3 "$OUT.txt")"
changed=$(awk 'NR == FNR { box[$1] = $2 " " $3 " " $4 " " $5; text[$1] = $7; hash[$1] = $9; next }
  box[$1] != $2 " " $3 " " $4 " " $5 { printf "%s(moved) ", $1; next }
  hash[$1] != $9 { printf "%s%s ", $1, ($7 > text[$1] ? "" : "(not bolder)") }' \
  "$WORK/plain.cells" "$WORK/holidays.cells")
check "the INI changes exactly its holiday cells, to bold" "$changed" \
  "2004-3-17 2004-4-1 2004-4-12 2004-5-31 "
check "both captures show the same days" "$(wc -l <"$WORK/holidays.cells")" "$cells"
# Bold takes more pixels than regular weight whatever the font (here about
# half as many again): ask for a fifth more.
text_pixels() { awk -v day="$1" '$1 == day { print $7 }' "$WORK/plain.cells"; }
sunday=$(text_pixels 2004-3-14)
for day in 2004-4-14 2004-5-14 2004-6-14; do
  weekday=$(text_pixels "$day")
  if [ "${weekday:-0}" -ge 8 ] && [ $((${sunday:-0} * 10)) -ge $((weekday * 12)) ]; then
    echo "ok: Sunday 14 March has more text pixels than $day (${sunday} > ${weekday})"
  else
    fail "Sunday 14 March not bolder than $day: ${sunday:-none} against ${weekday:-none} pixels"
  fi
done

start 1024x768 GetDate --select 2004-11-28 --find 2004-11-28 --find 2004-12-25
for day in 2004-11-28 2004-12-25; do
  read -r px py <<<"$(day_point "$day")"
  [ -n "${px:-}" ] || { fail "no cell found for $day"; continue; }
  xdo mousemove "$px" "$py"
  sleep 0.2
  xdo mousemove $((px + 1)) "$py"
  sleep 1.5
done
focus_dialog
xdo key Escape
finish
grep -q '^tooltip: \[Advent 1\]' "$OUT.txt" && echo "ok: 28 November shows Advent 1" || fail "no Advent 1 tooltip"
grep -q '^tooltip: \[Christmas\]' "$OUT.txt" && echo "ok: 25 December shows Christmas" || fail "no Christmas tooltip"

echo "== notes editor"
NOTES="$WORK/notes.txt"
printf '\r\n  01/1/2004 New year\r\n05/3/2004 Dentist<br>Shopping\r\n' >"$NOTES"
start 1024x768 EditNote "$(winpath "$NOTES")" --select 2004-03-05
focus_dialog
xdo key ctrl+s
finish
grep -q '^edit: \[Dentist\\r\\nShopping\]' "$OUT.txt" && echo "ok: the note shows on two lines" ||
  fail "the edit box did not show the note"
check "Ctrl+S saves" "$(result)" "[] [] 1"
printf '01/1/2004 New year\r\n05/3/2004 Dentist<br>Shopping\r\n' >"$WORK/expected"
cmp -s "$NOTES" "$WORK/expected" && echo "ok: saved without blank line and leading blanks" ||
  fail "saved notes differ: $(od -c "$NOTES" | head -5)"

EVENTS="$WORK/events.txt"
printf '5/3 A\r\n5/3 B\r\n' >"$EVENTS"
cp "$EVENTS" "$WORK/events.before"
start 1024x768 EditHoliday "$(winpath "$EVENTS")" --select 2004-03-05
focus_dialog
xdo key ctrl+Return
finish
cmp -s "$EVENTS" "$WORK/events.before" && echo "ok: two events keep their order" ||
  fail "events changed: $(od -c "$EVENTS" | head -3)"

printf '05/3/2004 Old[?CDATA{FG:(255),BG:(0)}?DATAC:)]\r\n' >"$NOTES"
start 1024x768 EditNote "$(winpath "$NOTES")" --select 2004-03-05
focus_edit
xdo key ctrl+a type "New"
xdo key ctrl+s
finish
check "typed text keeps the hidden block" "$(cat "$NOTES")" \
  "$(printf '05/3/2004 New[?CDATA{FG:(255),BG:(0)}?DATAC:)]\r\n')"

start 1024x768 EditNote "$(winpath "$NOTES")" --select 2004-03-05
focus_dialog
xdo key Escape
xdo key ctrl+s
finish
check "an emptied day loses its block" "$(stat -c %s "$NOTES")" "0"

printf '\r\n  01/1/2004 New year\r\n' >"$NOTES"
cp "$NOTES" "$WORK/notes.before"
start 1024x768 EditNote "$(winpath "$NOTES")" --select 2004-03-05
focus_edit
xdo type "Changed"
xdo key alt+F4
finish
check "the close command returns 1" "$(result)" "[] [] 1"
cmp -s "$NOTES" "$WORK/notes.before" && echo "ok: closing leaves the file byte-identical" ||
  fail "closing changed the file"

echo "== files that cannot be edited"
printf '\xff\xfe0\x005\x00/\x003\x00' >"$WORK/utf16.txt"
printf '05/3/2004 a\x00b\r\n' >"$WORK/zero.txt"
printf '05/3/2004 locked\r\n' >"$WORK/locked.txt"
for name in utf16 zero locked; do
  cp "$WORK/$name.txt" "$WORK/$name.before"
  extra=""
  [ "$name" = locked ] && extra="--lock"
  start 1024x768 EditNote "$(winpath "$WORK/$name.txt")" $extra
  finish
  check "$name file returns 0" "$(result)" "[] [] 0"
  grep -q '^message: ' "$OUT.txt" && echo "ok: $name file is named in a message" || fail "no message for $name"
  cmp -s "$WORK/$name.txt" "$WORK/$name.before" && echo "ok: $name file unchanged" || fail "$name file changed"
done

echo "== a small screen"
# A megabyte of garbage as the INI, on a screen smaller than two by two
# months.
head -c 1048576 /dev/urandom >"$INI"
start 320x240 GetDate --select 2004-03-05
focus_dialog
xdo key Return
finish
check "a garbage INI still opens the calendar" "$(result)" "[05/3/2004 ] [05 March 2004] 1"
read -r x y w h <<<"$(value dialog)"
check "on a 320x240 screen the dialog starts at x 0" "$x" "0"
check "and is one pixel narrower than the screen" "$w" "319"
rm -f "$INI"

echo "failures: $failures"
[ "$failures" -eq 0 ]
