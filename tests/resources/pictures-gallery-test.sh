#!/bin/bash
# Shows the program's pictures where the user meets them and keeps
# screenshots of them (test-screenshots beside the program): the tray
# menu, the themes window with an image of every kind (JPEG, GIF, BMP,
# PNG, a URL, an archive member, a disabled image) and its Help menu, and
# a new note's window in the compact layout. It checks that each of them
# is on the screen and carries the pictures' colours: the green of the
# plus badges on the tool bar, the red of the disabled image's badge, the
# red, green and dark buttons of the note's title bar.
#   tests/resources/pictures-gallery-test.sh Dekorama.exe dk_tray_post.exe
set -u
. "$(dirname "$0")/../themes/themes-window-lib.sh"
begin_program_test dkpictures "$1" "$2"
# The pixels near a colour (#RRGGBB) in a part of a screenshot: the image
# list holds 16-bit colour, so its pictures' colours come back rounded.
pixels_near() {  # screenshot, colour, crop geometry
  convert "$1" -crop "$3" +repage -fuzz 5% -fill black +opaque "$2" -fill white -opaque "$2" \
    -format '%[fx:round(mean*w*h)]' info: 2>/dev/null
}
# The crop geometry of a window's rectangle ("left top right bottom").
geometry_of() {  # rectangle
  local l t r b
  read -r l t r b <<<"$1"
  echo "$((r - l))x$((b - t))+$l+$t"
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
  '<dkrm-reportInfAlerts value="1"/>' '<dkrm-cycleType value="0"/>' '<dkrm-defNoteView value="1"/>'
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
  # Its picture column: the Tango pictures, whose outlines and arrows
  # ("Change now", "Wallpapers list") are of the set's blue.
  at_least "the blue of its pictures" \
    "$(pixels_near "$SHOTS/pictures-tray-menu.png" '#3465A4' "24x$((bottom - top))+$left+$top")" 10
else
  fail "no tray menu opened"
fi
# A click on the empty desktop closes it.
desk mousemove --window %1 500 300 click 1
sleep 1

echo "== the themes window"
open_window
place=$(themes window | value_of rect)
crop=$(geometry_of "$place")
# The first theme's row opens.
active "$TITLE" || true
keys Home Right
sleep 1.5
import -window root "$SHOTS/pictures-themes-window.png" 2>/dev/null
at_least "the tool bar's plus badges" "$(pixels_near "$SHOTS/pictures-themes-window.png" '#4E9A06' "$crop")" 100
at_least "the disabled image's badge" "$(pixels_near "$SHOTS/pictures-themes-window.png" '#CC0000' "$crop")" 8
# The menu bar (Alt), past the system menu to its last menu, Help, which
# drops from the right half of the bar (the system menu from the window's
# left edge). The keys reach the window once it is active; a try that
# opened nothing, or the wrong menu, is closed and made again.
ml=""
far=$((${place%% *} + 150))
for try in 1 2 3; do
  active "$TITLE" || true
  keys alt Left Left Down
  sleep 1
  read -r ml _ <<<"$(post menu | value_of menu)"
  [ "${ml:-0}" -gt $far ] && break
  keys Escape Escape Escape
  sleep 0.5
done
import -window root "$SHOTS/pictures-themes-help-menu.png" 2>/dev/null
[ "${ml:-0}" -gt $far ] && echo "ok: the Help menu is open (at $ml)" ||
  fail "the Help menu did not open (a menu at '${ml:-}')"
keys Escape Escape Escape
sleep 0.5
close_themes

echo "== a note window"
post command 32947 >/dev/null
if active 'New desktop note'; then
  echo "ok: the new note is shown"
  sleep 1
  import -window root "$SHOTS/pictures-note-window.png" 2>/dev/null
  note=$(geometry_of "$(post --title 'New desktop note' window | value_of rect)")
  # The red delete, green save and dark layout buttons of its title bar.
  for colour in CC0000 4E9A06 2E3436; do
    at_least "title button colour #$colour" \
      "$(pixels_near "$SHOTS/pictures-note-window.png" "#$colour" "$note")" 10
  done
  keys Escape
else
  fail "no note window"
fi
await_box "New desktop note$" 0 20

exit_program || fail "the exit question was not answered"
end_program_test
