#!/bin/bash
# Checks from outside, in a Wine desktop with a taskbar, that a wallpaper
# another program sets is noticed: the program offers to add it, saves it
# as a JPEG among the shared pictures and opens its themes window; its own
# picture is not offered, also named in other case; the other vendor's
# animated wallpaper gets its own question, at most once in 10 s, and is
# not offered.
#   tests/shell/adoption-test.sh Dekorama.exe dk_tray_post.exe
set -u
. "$(dirname "$0")/../tools/program-test-lib.sh"
begin_program_test dkadopt "$1" "$2"
set_wallpaper() {  # Windows path
  wine reg add 'HKCU\Control Panel\Desktop' /v Wallpaper /d "$1" /f >/dev/null 2>&1 </dev/null
}
wallpaper_value() {
  wine reg query 'HKCU\Control Panel\Desktop' /v Wallpaper 2>/dev/null </dev/null | tr -d '\r' |
    sed -n 's/^ *Wallpaper *REG_SZ *//p'
}
PICTURES=$(unixpath 'C:\users\Public\Pictures')

DATA="$WORK/data"
mkdir -p "$DATA"
bitmap "$DATA/red.bmp" 320x240 200,30,30
bitmap "$WORK/blue.bmp" 320x240 20,30,200
bitmap "$WORK/anim.bmp" 320x240 200,200,30
bitmap "$WORK/anim2.bmp" 320x240 30,200,200
config_file "$DATA/${DESKTOP}_Dekorama.conf" '<dkrm-changePeriodically value="0"/>' \
  '<dkrm-reportInfAlerts value="1"/>'
themes_file "$DATA/${DESKTOP}_dkorama.xml" "$DATA/red.bmp"
launch "$DATA"
post wait=60 window >/dev/null || fail "the tray window did not come"

echo "== a picture set by another program"
set_wallpaper "$(winpath "$WORK/blue.bmp")"
answer_box "New wallpaper" Return 1; check "the offer to add it was answered" $? 0
await_box "Dekorama - Wallpapers list" 1 && echo "ok: the themes window opened" ||
  fail "the themes window did not open"
saved=$(ls -t "$PICTURES/Wallpapers" 2>/dev/null | head -1)
check "it is saved among the shared pictures" "$(echo "$saved" | sed 's/_[0-9]*_1\./_N_1./')" \
  "Wallpaper_N_1.jpg"
check "as a JPEG" "$(identify -format %m "$PICTURES/Wallpapers/$saved" 2>/dev/null)" JPEG
close_themes

echo "== the program's own picture"
own=$(wallpaper_value)
[ -n "$own" ] && [ "$own" != "$(winpath "$WORK/blue.bmp")" ] && echo "ok: the program set its own picture" ||
  fail "the program did not set its own picture ($own)"
set_wallpaper "$(echo "$own" | tr a-z A-Z)"
await_box "New wallpaper" 1 15 && fail "its own picture in capitals was offered" ||
  echo "ok: its own picture in capitals is not offered"

echo "== the other vendor's animated wallpaper"
for name in anim anim2; do
  wine reg add "HKLM\\Software\\EleFun Multimedia\\$name Wallpaper" /f >/dev/null 2>&1 </dev/null
done
set_wallpaper "$(winpath "$WORK/anim.bmp")"
if await_box "Elefun wallpaper" 1; then
  echo "ok: it gets its own question"
  post --title "Elefun wallpaper" command 2 >/dev/null
  await_box "Elefun wallpaper" 0 || fail "the question did not close"
else
  fail "no question about it"
fi
set_wallpaper "$(winpath "$WORK/anim2.bmp")"
await_box "\(Elefun\|New\) wallpaper" 1 15 && fail "a second question within 10 s" ||
  echo "ok: no second question within 10 s, nothing offered"
wine reg delete 'HKLM\Software\EleFun Multimedia' /f >/dev/null 2>&1 </dev/null

exit_program || fail "the exit question was not answered"
check "the foreign picture is the last user wallpaper" \
  "$(sed -n 's/.*<dkrm-lasUsrWall>\(.*\)<\/dkrm-lasUsrWall>.*/\1/p' "$DATA/${DESKTOP}_Dekorama.conf")" \
  "$(winpath "$WORK/blue.bmp")"
[ -n "$saved" ] && rm -f "$PICTURES/Wallpapers/$saved"
end_program_test
