#!/bin/bash
# Checks from outside, in a Wine desktop with a taskbar, that a wallpaper
# another program sets is noticed: the program offers to add it, saves it
# among the shared pictures and opens its themes window; the other
# vendor's animated wallpaper gets its own question and is not offered.
#   tests/shell/adoption-test.sh Dekorama.exe dk_tray_post.exe
set -u
. "$(dirname "$0")/../tools/program-test-lib.sh"
begin_program_test dkadopt "$1" "$2"
set_wallpaper() {  # Windows path
  wine reg add 'HKCU\Control Panel\Desktop' /v Wallpaper /d "$1" /f >/dev/null 2>&1 </dev/null
}
PICTURES=$(unixpath 'C:\users\Public\Pictures')

DATA="$WORK/data"
mkdir -p "$DATA"
bitmap "$DATA/red.bmp" 320x240 200,30,30
bitmap "$WORK/blue.bmp" 320x240 20,30,200
bitmap "$WORK/anim.bmp" 320x240 200,200,30
config_file "$DATA/${DESKTOP}_Dekorama.conf" '<dkrm-changePeriodically value="0"/>' \
  '<dkrm-reportInfAlerts value="1"/>' '<uint-watchWallpaperSaveJpg value="0"/>'
themes_file "$DATA/${DESKTOP}_dkorama.xml" "$DATA/red.bmp"
launch "$DATA"
post wait=60 window >/dev/null || fail "the tray window did not come"

echo "== a picture set by another program"
set_wallpaper "$(winpath "$WORK/blue.bmp")"
answer_box "New wallpaper" Return 1; check "the offer to add it was answered" $? 0
await_box "Dekorama - Wallpapers list" 1 && echo "ok: the themes window opened" ||
  fail "the themes window did not open"
saved=$(ls -t "$PICTURES/Wallpapers" 2>/dev/null | head -1)
check "it is saved among the shared pictures" "$(echo "$saved" | sed 's/_[0-9]*_[0-9]*\./_N_N./')" \
  "Wallpaper_N_N.bmp"
cmp -s "$PICTURES/Wallpapers/$saved" "$WORK/blue.bmp" && echo "ok: byte for byte" ||
  fail "the saved picture differs"
close_themes

echo "== the other vendor's animated wallpaper"
wine reg add 'HKLM\Software\EleFun Multimedia\anim Wallpaper' /f >/dev/null 2>&1 </dev/null
set_wallpaper "$(winpath "$WORK/anim.bmp")"
answer_box "Elefun wallpaper" Escape 2; check "its own question was answered" $? 0
await_box "New wallpaper" 1 10 && fail "it was offered for the collection" ||
  echo "ok: it is not offered"
wine reg delete 'HKLM\Software\EleFun Multimedia' /f >/dev/null 2>&1 </dev/null

exit_program || fail "the exit question was not answered"
check "the foreign picture is the last user wallpaper" \
  "$(sed -n 's/.*<dkrm-lasUsrWall>\(.*\)<\/dkrm-lasUsrWall>.*/\1/p' "$DATA/${DESKTOP}_Dekorama.conf")" \
  "$(winpath "$WORK/blue.bmp")"
[ -n "$saved" ] && rm -f "$PICTURES/Wallpapers/$saved"
end_program_test
