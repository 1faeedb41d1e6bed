#!/bin/bash
# Checks the program folder as a user unpacks it, from outside, on a fresh
# user-data folder: the tray menu holds the shipped clocks and templates;
# the first wallpaper carries the calendar (today's cell marked) and a
# quotation where the picture's middle stays free; the themes window's
# Template box lists the templates; "Remove all duplications" runs the
# duplicate finder; the themes window stays drawn when the wallpaper
# changes. Over the desktop shell of the run (started first, as
# scripts/run does): a double-click on today's cell opens the day's note
# for editing, and the text saved there is drawn in the cell; resting on
# the cell shows the note as its tooltip; a double-click on the empty
# desktop opens a new desktop note. "Help topics" opens help.html; the
# calendar's "Edit day notes" opens the day-entries editor. Screenshots of
# the desktop are kept.
#   tests/shell/shipped-test.sh Dekorama.exe dk_tray_post.exe dk_tray_menu_dump.exe \
#     dk_desktopshell.exe log-browser.sh
set -u
. "$(dirname "$0")/../tools/program-test-lib.sh"
begin_program_test dkshipped "$1" "$2"
DUMP=$(realpath "$3")
SHELL_EXE=$(realpath "$4")
BROWSER=$(realpath "$5")
PROGRAM=$(dirname "$EXE")
BROWSER_LOG="${BROWSER%.sh}.log"
shortcut() { find "$WINEPREFIX/drive_c/users" -iname 'Dekorama.lnk' 2>/dev/null | head -1; }
# The menu block under an item of the dump: the lines indented once.
submenu() {  # dump file, item
  awk -v item="$2" '$0 == item { inside = 1; next }
    inside && /^  [^ ]/ { sub(/^  /, ""); print; next } inside { exit }' "$1"
}

echo "== the tray menu built from the program folder"
cp "$DUMP" "$PROGRAM/dk_tray_menu_dump.exe"
wine "$PROGRAM/dk_tray_menu_dump.exe" </dev/null 2>/dev/null | tr -d '\r' >"$WORK/menu.txt"
rm -f "$PROGRAM/dk_tray_menu_dump.exe" "$PROGRAM"/dk_*.lng
check "\"Clocks\" lists the shipped clocks" "$(submenu "$WORK/menu.txt" Clocks | head -2 | tr '\n' '|')" \
  "Analog clock|Digital clock|"
check "\"Add template\" lists the shipped templates" \
  "$(submenu "$WORK/menu.txt" "Add template" | head -2 | tr '\n' '|')" "Calendar|Citations|"
grep -q "^  Help topics$" "$WORK/menu.txt" && echo "ok: \"Help\" holds \"Help topics\"" ||
  fail "no \"Help topics\" in the menu"

# The desktop shell of the run, before the program, as scripts/run starts
# it: the program binds its desktop hook to it at start.
wine explorer "/desktop=$DESKTOP,1024x768" "$SHELL_EXE" "--out=$(winpath "$WORK/shell.txt")" \
  >>"$WORK/wine.log" 2>&1 </dev/null &
for i in $(seq 1 120); do grep -q "^defview " "$WORK/shell.txt" 2>/dev/null && break; sleep 0.5; done
grep -q "^defview " "$WORK/shell.txt" 2>/dev/null || fail "the desktop shell did not start"

echo "== the first wallpaper of a first start"
# A picture of the screen's size in one colour: whatever differs from it
# was drawn by the templates.
BARE="70,110,90"
DATA="$WORK/data"
mkdir -p "$DATA"
bitmap "$DATA/bare.bmp" 1024x768 "$BARE"
themes_file "$DATA/${DESKTOP}_dkorama.xml" "$DATA/bare.bmp"
rm -f "$(shortcut)"
before=$(wallpaper)
launch "$DATA"
post wait=60 window >/dev/null || fail "the tray window did not come"
# The first start's notice closes by itself.
await_box "Dekorama$" 0 60
post command 32834 >/dev/null
shown=$(await_wallpaper 40 "$before") || fail "no wallpaper after \"Change now\""
sleep 2
import -window root "$SHOTS/shipped-desktop.png" 2>/dev/null
convert "$(unixpath "$shown")" -depth 8 "ppm:$WORK/wallpaper.ppm" 2>/dev/null
python3 - "$WORK/wallpaper.ppm" "$BARE" >"$WORK/pixels.txt" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
# A binary PPM: "P6", width, height, maximum, then the pixels.
fields, pos = [], 0
while len(fields) < 4:
    while data[pos:pos + 1].isspace(): pos += 1
    end = pos
    while not data[end:end + 1].isspace(): end += 1
    fields.append(data[pos:end]); pos = end
pos += 1
width, height = int(fields[1]), int(fields[2])
pixels = data[pos:]
bare = tuple(int(v) for v in sys.argv[2].split(","))
def at(x, y):
    i = 3 * (y * width + x)
    return tuple(pixels[i:i + 3])
def changed(x0, y0, x1, y1):
    total = hits = 0
    for y in range(y0, y1, 2):
        for x in range(x0, x1, 2):
            total += 1
            hits += max(abs(a - b) for a, b in zip(at(x, y), bare)) > 12
    return 100 * hits // max(total, 1)
print("size %d %d" % (width, height))
print("calendar %d" % changed(int(width * 0.66), 30, width - 30, int(height * 0.36)))
print("quotation %d" % changed(40, int(height * 0.78), int(width * 0.4), int(height * 0.88)))
print("middle %d" % changed(int(width * 0.4), int(height * 0.42), int(width * 0.6), int(height * 0.58)))
print("taskbar %d" % changed(0, height - 40, width, height))
# Today's cell: an orange background of its own. Its colour is the most
# frequent orange in the calendar's corner (the weekend numbers are orange
# too, but only their strokes); its pixels must lie in one cell.
counts = {}
for y in range(0, height // 2):
    for x in range(width // 2, width):
        r, g, b = at(x, y)
        if r > 150 and r - b > 90 and g > 100:
            counts[(r, g, b)] = counts.get((r, g, b), 0) + 1
xs, ys = [], []
if counts:
    today = max(counts, key=counts.get)
    for y in range(0, height // 2):
        for x in range(width // 2, width):
            if max(abs(a - b) for a, b in zip(at(x, y), today)) <= 3:
                xs.append(x); ys.append(y)
if xs:
    print("today %d %d %d %d %d" % (len(xs), min(xs), min(ys), max(xs), max(ys)))
else:
    print("today 0 0 0 0 0")
PY
sed 's/^/    | /' "$WORK/pixels.txt"
read -r _ width height <<<"$(grep '^size' "$WORK/pixels.txt")"
check "the wallpaper has the screen's size" "$width x $height" "1024 x 768"
calendar=$(sed -n 's/^calendar //p' "$WORK/pixels.txt")
quotation=$(sed -n 's/^quotation //p' "$WORK/pixels.txt")
[ "${calendar:-0}" -ge 60 ] && echo "ok: the calendar covers its corner ($calendar %)" ||
  fail "the calendar's corner is bare ($calendar % drawn)"
[ "${quotation:-0}" -ge 60 ] && echo "ok: the quotation's box is drawn ($quotation %)" ||
  fail "no quotation's box ($quotation % drawn)"
check "the picture's middle stays free (% drawn)" "$(sed -n 's/^middle //p' "$WORK/pixels.txt")" 0
check "nothing drawn where the taskbar lies (% drawn)" "$(sed -n 's/^taskbar //p' "$WORK/pixels.txt")" 0
read -r _ count left top right bottom <<<"$(grep '^today' "$WORK/pixels.txt")"
cell_w=$((right - left + 1)); cell_h=$((bottom - top + 1))
if [ "$count" -ge 400 ] && [ $cell_w -ge 30 ] && [ $cell_w -le 90 ] && [ $cell_h -ge 25 ] && [ $cell_h -le 90 ]; then
  echo "ok: one cell, today's, has its own colour ($cell_w x $cell_h at $left,$top)"
else
  fail "today's cell is not marked apart ($count pixels in $cell_w x $cell_h)"
fi

echo "== the themes window's Template box"
post command 32771 >/dev/null
if await_box "Dekorama - Wallpapers list$" 1 40; then
  box=(--title "Dekorama - Wallpapers list" --control 1178)
  check "the Template box is enabled" "$(post "${box[@]}" window | value_of enabled)" 1
  # The shipped templates and "Download templates".
  check "the Template box lists the templates" "$(post "${box[@]}" send 326 | value_of result)" 3
  import -window root "$SHOTS/shipped-themes-window.png" 2>/dev/null

  echo "== the themes window stays drawn when the wallpaper changes"
  # Wine paints its desktop again after a new wallpaper; the window must
  # be drawn again over it: little of its inside may show the bare
  # picture.
  read -r _ wl wt wr wb <<<"$(post --title "Dekorama - Wallpapers list" window | grep '^rect: ')"
  bare_share() {  # screenshot: the per cent of the window's inside in the picture's colour
    convert "$1" -crop "$((wr - wl - 40))x$((wb - wt - 60))+$((wl + 20))+$((wt + 40))" +repage \
      -fill black -fuzz 5% +opaque "rgb($BARE)" -fill white -opaque "rgb($BARE)" \
      -format '%[fx:int(100*mean+0.5)]' info: 2>/dev/null
  }
  before_share=$(bare_share "$SHOTS/shipped-themes-window.png")
  drawn=$(stat -c %i "$(unixpath "$shown")")
  post command 32834 >/dev/null
  for i in $(seq 1 80); do
    [ "$(stat -c %i "$(unixpath "$shown")" 2>/dev/null)" != "$drawn" ] && break
    sleep 0.5
  done
  sleep 3
  import -window root "$SHOTS/shipped-themes-window-after-change.png" 2>/dev/null
  after_share=$(bare_share "$SHOTS/shipped-themes-window-after-change.png")
  if [ "${before_share:-100}" -le 5 ] && [ "${after_share:-100}" -le 5 ]; then
    echo "ok: the themes window is drawn before and after the change ($before_share %, $after_share % bare)"
  else
    fail "the themes window is not drawn after a wallpaper change ($before_share % bare before, $after_share % after)"
  fi

  echo "== Remove all duplications"
  # The duplicate finder begins with its instructions, a notice of the
  # program's message window, behind the themes window.
  post --title "Dekorama - Wallpapers list" command 32971 >/dev/null
  notice=""
  for i in $(seq 1 30); do
    notice=$(post --title Dekorama --control 1133 window 2>/dev/null | value_of title)
    [ -n "$notice" ] && break
    sleep 0.5
  done
  import -window root "$SHOTS/shipped-dedupor.png" 2>/dev/null
  case "$notice" in
    *"Find duplicated images"*) echo "ok: the duplicate finder runs ($notice)" ;;
    *) fail "the duplicate finder did not run (notice: '$notice')" ;;
  esac
  # Its OK starts the search, whose window is closed again.
  post --title Dekorama command 1 >/dev/null
  await_box "Searching for duplicates$" 1 20 && post --title "Searching for duplicates" command 2 >/dev/null
  await_box "Searching for duplicates$" 0 30 || fail "the duplicate finder's window stayed"
  close_themes
else
  fail "the themes window did not open"
fi

echo "== a double-click on today's cell over the desktop shell"
x=$(((left + right) / 2)); y=$(((top + bottom) / 2))
# The day notes' file as the calendar reads it, and the cell as drawn.
NOTES="$DATA/DayNotes.txt"
cell() {  # wallpaper file: the cell's pixels as text, one a line
  convert "$1" -crop "${cell_w}x${cell_h}+${left}+${top}" +repage -depth 8 txt:- 2>/dev/null |
    sed 1d | awk '{print $3}'
}
cell "$(unixpath "$shown")" >"$WORK/cell-before.txt"
editor=""
for try in 1 2 3; do
  desk mousemove --window %1 $x $y click --repeat 2 --delay 80 1
  for i in $(seq 1 20); do
    editor=$(post windows | grep '|#32770|1|Date: ' | head -1)
    [ -n "$editor" ] && break 2
    sleep 0.5
  done
  echo "   (no note editor after double-click $try)"
done
if [ -n "$editor" ]; then
  echo "ok: the day's note opens for editing (${editor##*|})"
  case "${editor##*|}" in
    *"$(date +%-m/%-d/%Y)"*|*"$(date +%-d/%-m/%Y)"*|*"$(date +%d.%m.%Y)"*) echo "ok: on today's entry" ;;
    *) fail "the editor is not on today's entry (${editor##*|})" ;;
  esac
  sleep 1
  # The first editor of a fresh data folder comes with a hint about the
  # notes' menu, in front of it.
  for i in $(seq 1 10); do
    post windows | grep -q "|1|Dekorama: Hint\$" && {
      post --title "Dekorama: Hint" command 1 >/dev/null
      await_box "Dekorama: Hint$" 0 20
      break
    }
    sleep 0.3
  done
  desk windowfocus --sync type --delay 50 "Dinner at eight"
  import -window root "$SHOTS/shipped-day-note.png" 2>/dev/null
  drawn=$(stat -c %i "$(unixpath "$shown")")
  post --title "${editor##*|}" command 1189 >/dev/null  # Save
  await_box "${editor##*|}\$" 0 30 || fail "the note editor did not close"
  grep -q "Dinner at eight" "$NOTES" 2>/dev/null && echo "ok: the note is saved in the day notes" ||
    fail "the day notes do not hold the saved note ($(cat "$NOTES" 2>/dev/null))"
  # The next drawing shows it in today's cell.
  for i in $(seq 1 20); do
    [ "$(stat -c %i "$(unixpath "$shown")" 2>/dev/null)" != "$drawn" ] && break
    sleep 0.5
  done
  [ "$(stat -c %i "$(unixpath "$shown")" 2>/dev/null)" != "$drawn" ] || {
    post command 32834 >/dev/null
    for i in $(seq 1 80); do
      [ "$(stat -c %i "$(unixpath "$shown")" 2>/dev/null)" != "$drawn" ] && break
      sleep 0.5
    done
  }
  sleep 1
  cell "$(unixpath "$shown")" >"$WORK/cell-after.txt"
  changed=$(paste -d' ' "$WORK/cell-before.txt" "$WORK/cell-after.txt" | awk '$1 != $2' | wc -l)
  [ "$changed" -ge 30 ] && echo "ok: the note is drawn in today's cell ($changed pixels changed)" ||
    fail "today's cell looks as before the note ($changed pixels changed)"
  import -window root "$SHOTS/shipped-day-note-drawn.png" 2>/dev/null
else
  fail "a double-click on today's cell opened no note editor"
fi

echo "== resting on today's cell shows its note"
shown_tip=""
for try in $(seq 1 10); do
  desk mousemove --window %1 $((x - 3 + try % 3)) $y >/dev/null
  sleep 0.2
  desk mousemove --window %1 $((x + try % 3)) $((y + 1)) >/dev/null
  for i in 1 2 3 4 5 6 7 8; do
    sleep 0.5
    out=$(post hint)
    # The tip's text may run over several lines.
    if [ "$(value_of visible <<<"$out")" = 1 ]; then
      shown_tip=$(sed -n '/^text: /,$p' <<<"$out" | sed 's/^text: //' | tr '\n' ' ')
      break 2
    fi
  done
done
case "$shown_tip" in
  *"Dinner at eight"*) echo "ok: the tooltip shows today's note ($shown_tip)" ;;
  *) fail "no tooltip with today's note on a rest (got '$shown_tip')" ;;
esac
import -window root "$SHOTS/shipped-day-tooltip.png" 2>/dev/null

echo "== a double-click on the empty desktop, outside the zones"
desk mousemove --window %1 500 380 >/dev/null
sleep 0.5
desk mousemove --window %1 500 400 click --repeat 2 --delay 80 1
if await_box "New desktop note$" 1 30 || post windows | grep -q "|1|New desktop note$"; then
  echo "ok: a new desktop note opens"
  post --title "New desktop note" message 16 >/dev/null
  for i in $(seq 1 30); do post windows | grep -q "|1|New desktop note$" || break; sleep 0.3; done
else
  fail "a double-click on the empty desktop opened no new note"
fi
post windows | grep -q '|#32770|1|Date: ' && fail "the empty desktop's double-click opened a day's note"
post --title "Program Manager" message 16 >/dev/null  # WM_CLOSE ends the desktop shell

echo "== Help topics"
# Web pages open as on Windows: ".html" is a "htmlfile", which Wine's
# browser opens; it hands the page to a script that records it.
rm -f "$BROWSER_LOG"
wine reg add 'HKCR\.html' /ve /d htmlfile /f >/dev/null 2>&1 </dev/null
wine reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers /t REG_SZ /d "$BROWSER" /f >/dev/null 2>&1 </dev/null
post command 32916 >/dev/null
for i in $(seq 1 40); do [ -s "$BROWSER_LOG" ] && break; sleep 0.5; done
wine reg delete 'HKCU\Software\Wine\WineBrowser' /v Browsers /f >/dev/null 2>&1 </dev/null
wine reg delete 'HKCR\.html' /f >/dev/null 2>&1 </dev/null
grep -qi "help\.html" "$BROWSER_LOG" 2>/dev/null && echo "ok: \"Help topics\" opens help.html" ||
  fail "\"Help topics\" opened no help.html ($(cat "$BROWSER_LOG" 2>/dev/null))"
rm -f "$BROWSER_LOG"

echo "== the calendar's tray item \"Edit day notes\""
# The first template's first tray item: Vadorod's day-entries editor.
post command 12024 >/dev/null
if await_box "Edit day-by-day notes$" 1 40; then
  echo "ok: \"Edit day notes\" opens the day-entries editor"
  post --title "Edit day-by-day notes" message 16 >/dev/null
  await_box "Edit day-by-day notes$" 0 30 || fail "the day-entries editor did not close"
else
  fail "\"Edit day notes\" opened no day-entries editor"
fi

exit_program || fail "the exit question was not answered"
rm -f "$(shortcut)"
end_program_test
