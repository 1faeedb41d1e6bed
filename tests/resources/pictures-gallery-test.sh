#!/bin/bash
# Shows the program's pictures where the user meets them and keeps
# screenshots of them (test-screenshots beside the program): the tray
# menu, the themes window with an image of every kind (JPEG, GIF, BMP,
# PNG, a URL, an archive member, a disabled image) and its Help menu, and
# a new note's window. It checks that each of them is on the screen and
# carries the pictures' colours: the green of the plus badges on the tool
# bar, the red of the disabled image's badge, the note's title buttons.
#   tests/resources/pictures-gallery-test.sh Dekorama.exe dk_tray_post.exe
set -u
. "$(dirname "$0")/../themes/themes-window-lib.sh"
begin_program_test dkpictures "$1" "$2"
# The pixels of a colour (#RRGGBB) in a screenshot, or in a part of it.
pixels_of() {  # screenshot, colour, [crop geometry]
  convert "$1" ${3:+-crop "$3" +repage} txt:- 2>/dev/null | grep -ci "$2"
}
# Waits until a visible window with that caption is the active one.
active() {
  for i in $(seq 1 40); do
    post foreground | grep -q "|1|$1\$" && return 0
    sleep 0.3
  done
  return 1
}
at_least() {  # what, count, minimum
  [ "${2:-0}" -ge "$3" ] && echo "ok: $1 ($2 pixels)" || fail "$1: ${2:-0} pixels, fewer than $3"
}

DATA="$WORK/data"
PICS="$WORK/pics"
mkdir -p "$DATA" "$PICS"
convert -size 64x48 gradient:skyblue-navy -quality 90 "$PICS/sky.jpg"
convert -size 64x48 xc:orange "$PICS/dot.gif"
bitmap "$PICS/red.bmp" 64x48 200,30,30
convert -size 64x48 xc:teal "$PICS/sea.png"
cp "$PICS/sky.jpg" "$PICS/off.jpg"
python3 - "$PICS/set.zip" "$PICS/sky.jpg" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.write(sys.argv[2], "inner.jpg")
PY
config_file "$DATA/${DESKTOP}_Dekorama.conf" '<dkrm-changePeriodically value="0"/>' \
  '<dkrm-reportInfAlerts value="1"/>' '<dkrm-cycleType value="0"/>'
{
  printf "<?xml version='1.0' encoding='Windows-1251'?>\n\n<d-korama>\n"
  printf '<theme0><title>Every kind</title><use value="1"/><f-sync value="0"/>'
  printf '<f-sync-folder></f-sync-folder><resampling-style value="2"/><weight value="100"/><files>\n'
  for picture in sky.jpg dot.gif red.bmp sea.png; do printf '%s\n' "$(winpath "$PICS/$picture")"; done
  printf '%s\\inner.jpg\n' "$(winpath "$PICS/set.zip")"
  printf 'http://127.0.0.1:9/web.htm\n'
  printf '[B]:???:%s\n' "$(winpath "$PICS/off.jpg")"
  printf '</files></theme0>\n'
  printf '<theme1><title>Second</title><use value="1"/><f-sync value="0"/>'
  printf '<f-sync-folder></f-sync-folder><resampling-style value="2"/><weight value="50"/><files>\n'
  printf '%s\n' "$(winpath "$PICS/red.bmp")"
  printf '</files></theme1>\n</d-korama>\n'
} >"$DATA/${DESKTOP}_dkorama.xml"

launch "$DATA"
post wait=60 window >/dev/null || fail "the tray window did not come"
sleep 2

echo "== the tray menu"
desk mousemove --window %1 1014 758 click 3
sleep 1.5
import -window root "$SHOTS/pictures-tray-menu.png" 2>/dev/null
read -r left top right bottom <<<"$(post menu | value_of menu)"
if [ -n "${top:-}" ]; then
  echo "ok: the tray menu is open ($left $top $right $bottom)"
  # Its pictures: the program's landscape (About is in the Help submenu,
  # the sky is in the tray icon below the menu) is left out; the menu
  # shows the Tango pictures, among them the blue of "Change now".
  at_least "pictures in the menu's picture column" \
    "$(convert "$SHOTS/pictures-tray-menu.png" -crop "24x$((bottom - top))+$left+$top" +repage \
       -fill black -fuzz 12% +opaque '#3465A4' txt:- 2>/dev/null | grep -vc '#000000')" 10
else
  fail "no tray menu opened"
fi
# A click on the empty desktop closes it.
desk mousemove --window %1 500 300 click 1
sleep 1

echo "== the themes window"
open_window
themes window >"$WORK/window.txt"
read -r wl wt wr wb <<<"$(value_of rect <"$WORK/window.txt")"
# The first theme's row opens with a double click on its button.
keys Home Right
sleep 1.5
import -window root "$SHOTS/pictures-themes-window.png" 2>/dev/null
crop="$((wr - wl))x$((wb - wt))+$wl+$wt"
at_least "the tool bar's plus badges" "$(pixels_of "$SHOTS/pictures-themes-window.png" '#4E9A06' "$crop")" 100
at_least "the disabled image's badge" "$(pixels_of "$SHOTS/pictures-themes-window.png" '#CC0000' "$crop")" 8
keys alt Left Down
sleep 1
import -window root "$SHOTS/pictures-themes-help-menu.png" 2>/dev/null
post menu >/dev/null && echo "ok: the Help menu is open" || fail "the Help menu did not open"
keys Escape Escape
sleep 0.5
themes command 2 >/dev/null
wait_for_window 0 || fail "the themes window did not close"

echo "== a note window"
post command 32947 >/dev/null
if active 'New desktop note'; then
  echo "ok: the new note is shown"
  sleep 1
  import -window root "$SHOTS/pictures-note-window.png" 2>/dev/null
  # The red delete, green save and dark layout buttons of its title bar.
  for colour in CC0000 4E9A06 2E3436; do
    at_least "title button colour #$colour" "$(pixels_of "$SHOTS/pictures-note-window.png" "#$colour")" 10
  done
  keys Escape
else
  fail "no note window"
fi
await_box "New desktop note$" 0 20

exit_program || fail "the exit question was not answered"
end_program_test
