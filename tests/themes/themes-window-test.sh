#!/bin/bash
# Checks the themes window of Dekorama from outside, in a Wine desktop
# with a taskbar: opened from the tray command (three times, one window),
# its tool bar on the screen, its File menu and a box of it painted, a
# theme renamed keeping its images total, OK
# saving the collection and the window's place, the
# place kept for the next opening, and a first start whose themes and
# taken-over wallpaper are saved.
#   tests/themes/themes-window-test.sh Dekorama.exe dk_tray_post.exe
set -u
. "$(dirname "$0")/themes-window-lib.sh"
begin_program_test dkthemes "$1" "$2"

start() {  # data folder
  launch "$1"
  post wait=60 window >/dev/null
}

DATA="$WORK/data"
mkdir -p "$DATA"
bitmap "$DATA/red.bmp" 64x48 200,30,30
config_file "$DATA/${DESKTOP}_Dekorama.conf" '<dkrm-changePeriodically value="0"/>' '<dkrm-reportInfAlerts value="1"/>'
themes_file "$DATA/${DESKTOP}_dkorama.xml" "$DATA/red.bmp"
wine reg delete 'HKCU\SOFTWARE\Quillbeam\Dekorama' /v Wnd_DKorama /f >/dev/null 2>&1 </dev/null

echo "== opening"
start "$DATA"
for i in 1 2 3; do post command 32771 >/dev/null; done
wait_for_window 1 || fail "the themes window did not open"
sleep 2
themes window >"$WORK/window.txt"
check "three opening commands give one window" "$(value_of count <"$WORK/window.txt")" 1
check "the window is shown" "$(value_of visible <"$WORK/window.txt")" 1
place=$(value_of rect <"$WORK/window.txt")
import -window root "$SHOTS/themes-window.png" 2>/dev/null
# The green plus badges of the add-images and add-folder buttons and the
# orange badge of the synchronisation button.
for colour in 4E9A06 F57900; do
  n=$(convert "$SHOTS/themes-window.png" txt:- 2>/dev/null | grep -ci "#$colour")
  [ "${n:-0}" -ge 50 ] && echo "ok: tool-bar colour #$colour on screen ($n pixels)" ||
    fail "tool-bar colour #$colour not on screen ($n pixels)"
done

echo "== the File menu and a box, painted"
# A pop-up of the window is drawn: not black, and with its texts (pixels
# far from its most common colour) on it.
painted() {  # what, screenshot, rect (left top right bottom)
  local l t r b stats
  read -r l t r b <<<"$3"
  stats=$(convert "$2" -crop "$((r - l - 4))x$((b - t - 4))+$((l + 2))+$((t + 2))" +repage \
    -depth 8 txt:- 2>/dev/null | python3 -c '
import collections, re, sys
px = [tuple(int(v) for v in m.groups()) for m in
      (re.search(r"\((\d+),(\d+),(\d+)", line) for line in sys.stdin) if m]
if not px: print("100 0"); sys.exit()
common = collections.Counter(px).most_common(1)[0][0]
black = sum(1 for p in px if max(p) < 24)
ink = sum(1 for p in px if sum(abs(a - b) for a, b in zip(p, common)) > 200)
print(100 * black // len(px), 1000 * ink // len(px))')
  read -r black ink <<<"$stats"
  [ "${black:-100}" -le 40 ] && [ "${ink:-0}" -ge 5 ] &&
    echo "ok: $1 is painted ($black % black, $ink per mille ink)" ||
    fail "$1 is not painted: $black % black, $ink per mille ink (see $2)"
}
set -- $(themes window | value_of rect)
desk mousemove $(($1 + 17)) $(($2 + 33)) click 1 >/dev/null
sleep 1.5
menu=$(post menu | value_of menu)
import -window root "$SHOTS/themes-file-menu.png" 2>/dev/null
[ -n "$menu" ] && painted "the File menu" "$SHOTS/themes-file-menu.png" "$menu" ||
  fail "the File menu did not open"
keys Escape
desk mousemove 1 1 >/dev/null
sleep 0.5
# "Delete image and file" on the image asks in a box of the window; No
# keeps both.
set -- $(themes --control 1141 window | value_of rect)
desk mousemove $(($1 + 120)) $(($2 + 43)) click 1 >/dev/null
sleep 1
themes command 32930 >/dev/null
if find_box "Confirmation\$" 30 >/dev/null; then
  sleep 1.5
  import -window root "$SHOTS/themes-box.png" 2>/dev/null
  painted "the window's box" "$SHOTS/themes-box.png" \
    "$(post --title Confirmation window | value_of rect)"
  answer_box "Confirmation\$" Escape 2 || fail "the box was not answered"
else
  fail "\"Delete image and file\" asked nothing"
fi
[ -f "$DATA/red.bmp" ] && echo "ok: No keeps the file" || fail "the file is gone"

echo "== Rename theme"
# The list's top row (the theme) as the screen shows it, selected with a
# click; "Rename theme" to the same title leaves it as it was, with its
# images total.
set -- $(themes --control 1141 window | value_of rect)
LIST_X=$1 LIST_Y=$2 LIST_W=$(($3 - $1))
row_shot() { import -window "$(desk)" -crop "${LIST_W}x16+${LIST_X}+$((LIST_Y + 19))" +repage "$1" 2>/dev/null; }
desk mousemove $((LIST_X + 90)) $((LIST_Y + 26)) click 1 >/dev/null
sleep 1
row_shot "$WORK/row-before.png"
themes command 265 >/dev/null
sleep 1
keys End shift+Home
desk windowfocus --sync type --delay 50 "Colours"
keys Return
# The editor goes on the key's press, and under Wine the release sent
# after it does not reach the program: the key would stay down for it,
# and its next box (the exit question) would take it as its answer the
# moment it opens.
sleep 0.3
desk windowfocus --sync keyup Return >/dev/null
sleep 1
row_shot "$WORK/row-after.png"
cp "$WORK/row-before.png" "$SHOTS/themes-row-before.png"; cp "$WORK/row-after.png" "$SHOTS/themes-row-after.png"
import -window "$(desk)" "$SHOTS/themes-window-renamed.png" 2>/dev/null
desk mousemove 1 1 >/dev/null
# The text's shape, whatever the selection's colour (the list's focus
# changes it).
for shot in before after; do
  convert "$WORK/row-$shot.png" -fill black +opaque white "$WORK/text-$shot.png"
done
differ=$(compare -metric AE "$WORK/text-before.png" "$WORK/text-after.png" null: 2>&1 | cut -d' ' -f1)
[ "${differ:-9999}" -le 30 ] && echo "ok: the renamed row keeps its images total ($differ pixels differ)" ||
  fail "the renamed row changed: $differ pixels differ (see themes-window-renamed.png)"

echo "== OK"
themes command 1 >/dev/null
wait_for_window 0 || fail "OK did not close the window"
grep -q '<title>Colours</title>' "$DATA/${DESKTOP}_dkorama.xml" && echo "ok: the collection is saved" ||
  fail "the themes file lost its theme"
reg=$(wine reg query 'HKCU\SOFTWARE\Quillbeam\Dekorama' /v Wnd_DKorama 2>/dev/null </dev/null | tr -d '\r')
echo "$reg" | grep -q 'x=' && echo "ok: the window's place is kept" || fail "no \"Wnd_DKorama\" placement"
post command 32771 >/dev/null
wait_for_window 1 || fail "the window did not open again"
sleep 1
check "it reopens at the same place" "$(themes window | value_of rect)" "$place"
themes command 1 >/dev/null
wait_for_window 0
exit_program || fail "the exit question was not answered"

echo "== first start"
FRESH="$WORK/fresh"
mkdir -p "$FRESH"
bitmap "$FRESH/wallpaper.bmp" 64x48 20,160,40
mkdir -p "$(dirname "$EXE")/Wallpapers/Main_theme"
bitmap "$(dirname "$EXE")/Wallpapers/Main_theme/blue.bmp" 64x48 20,20,160
post wallpaper "$(winpath "$FRESH/wallpaper.bmp")" >/dev/null
launch "$FRESH"
# With the one language file beside the program the first start asks for
# no language: the tray window comes, and with it the themes window.
post wait=60 window >/dev/null
wait_for_window 1 || fail "the first start did not open the themes window"
sleep 2
themes command 1 >/dev/null
wait_for_window 0
# The first start's notice closes by itself before the exit question.
await_box "Dekorama$" 0 60
exit_program || fail "the exit question was not answered"
file=$(ls "$FRESH"/*dkorama.xml 2>/dev/null | head -1)
grep -q '<title>Main theme</title>' "$file" 2>/dev/null && echo "ok: \"Main theme\" is saved" ||
  fail "no \"Main theme\" in the themes file"
grep -qi 'wallpaper.bmp' "$file" 2>/dev/null && echo "ok: the wallpaper is kept in it" ||
  fail "the user's wallpaper is not in the themes file"
conf=$(ls "$FRESH"/*Dekorama.conf 2>/dev/null | head -1)
last=$(sed -n 's/.*<dkrm-lasUsrWall>\(.*\)<\/dkrm-lasUsrWall>.*/\1/p' "$conf" | head -1)
case "$last" in
  *wallpaper.bmp) echo "ok: \"dkrm-lasUsrWall\" names it" ;;
  *) fail "\"dkrm-lasUsrWall\" is '$last'" ;;
esac
rm -rf "$(dirname "$EXE")/Wallpapers"
post wallpaper "" >/dev/null

end_program_test
