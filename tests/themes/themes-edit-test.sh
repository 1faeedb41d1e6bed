#!/bin/bash
# Checks the themes window's edits from outside, in a Wine desktop with a
# taskbar: "Sync with folder NOW" on a theme with a folder, "Add image(s)"
# with the path typed into the file dialog, an image renamed with F2, OK,
# exit, and a restart that loads them all (the renamed file on disk).
#   tests/themes/themes-edit-test.sh Dekorama.exe dk_tray_post.exe
set -u
. "$(dirname "$0")/themes-window-lib.sh"
begin_program_test dkedits "$1" "$2"
type_text() { desk windowfocus --sync type --delay "${KEY_DELAY:-50}" "$1"; }
# Exits through the tray command; its question, when it comes, is
# answered Yes. 1 when the program is still running afterwards.
leave() {
  post command 32772 >/dev/null
  answer_box "Dekorama\$" y 6 >/dev/null
  post gone 20 >/dev/null
  ! running
}

DATA="$WORK/data"
SYNC="$WORK/sync"
mkdir -p "$DATA" "$SYNC"
bitmap "$DATA/red.bmp" 64x48 200,30,30
bitmap "$SYNC/green.bmp" 64x48 30,200,30
bitmap "$WORK/blue.bmp" 64x48 30,30,200
XML="$DATA/${DESKTOP}_dkorama.xml"
# The red picture is the last wallpaper, so the window opens with it
# selected; its theme is synchronised with the folder of the green one.
config_file "$DATA/${DESKTOP}_Dekorama.conf" '<dkrm-changePeriodically value="0"/>' \
  '<dkrm-reportInfAlerts value="1"/>' '<dkrm-selectCurWPAtOpen value="1"/>' \
  '<dkrm-lastWallpaperNumber value="0"/>'
{
  printf "<?xml version='1.0' encoding='Windows-1251'?>\n\n<d-korama>\n"
  printf '<theme0><title>Colours</title><use value="1"/><f-sync value="0"/>'
  printf '<f-sync-folder>%s\\</f-sync-folder><resampling-style value="2"/>' "$(winpath "$SYNC")"
  printf '<weight value="100"/><files>\n%s\n</files></theme0>\n</d-korama>\n' "$(winpath "$DATA/red.bmp")"
} >"$XML"

echo "== edits"
launch "$DATA"
post wait=60 window >/dev/null
open_window
themes command 32931 >/dev/null
sleep 1
themes command 32826 >/dev/null
await_box "Open" 1 || fail "the file dialog did not open"
sleep 1
type_text "$(winpath "$WORK/blue.bmp")"
keys Return
await_box "Open" 0 || fail "the file dialog did not close"
sleep 1
keys F2
sleep 1
NEW="$(winpath "$DATA")\\renamed.bmp"
keys End shift+Home
type_text "$NEW"
keys Return
sleep 1
themes command 1 >/dev/null
wait_for_window 0 || fail "OK did not close the window"
sleep 2  # the wallpaper change that OK asks for
leave || fail "the program did not exit"

grep -qi 'green.bmp' "$XML" && echo "ok: the synchronised picture is saved" ||
  fail "no green.bmp in the themes file"
grep -qi 'blue.bmp' "$XML" && echo "ok: the added picture is saved" || fail "no blue.bmp in the themes file"
grep -qi 'renamed.bmp' "$XML" && echo "ok: the renamed path is saved" || fail "no renamed.bmp in the themes file"
grep -qi 'red.bmp' "$XML" && fail "the old name is still saved" || echo "ok: the old name is gone"
[ -f "$DATA/renamed.bmp" ] && [ ! -f "$DATA/red.bmp" ] && echo "ok: the file is renamed on disk" ||
  fail "the file was not renamed on disk"

echo "== restart"
cp "$XML" "$WORK/saved.xml"
launch "$DATA"
post wait=60 window >/dev/null
open_window
# The reopened window holds all three: OK saves them again unchanged.
themes command 1 >/dev/null
wait_for_window 0 || fail "OK did not close the window"
sleep 2  # the wallpaper change that OK asks for
leave || fail "the program did not exit"
for name in renamed.bmp green.bmp blue.bmp; do
  grep -qi "$name" "$XML" && echo "ok: $name is in the reopened window" ||
    fail "$name is missing after the restart"
done

end_program_test
