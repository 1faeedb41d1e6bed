#!/bin/bash
# Checks the themes window of Dekorama from outside, in Wine's "shell"
# desktop: opened from the tray command (three times, one window), its tool
# bar on the screen, OK saving the collection and the window's place, the
# place kept for the next opening, and a first start whose themes and
# taken-over wallpaper are saved.
#   tests/themes/themes-window-test.sh Dekorama.exe dk_tray_post.exe
set -u
EXE=$(realpath "$1")
POST=$(realpath "$2")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/dkthemes.XXXXXX")
SHOTS="$(dirname "$EXE")/test-screenshots"
mkdir -p "$SHOTS"
TITLE="Dekorama - Wallpapers list"
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
check() { if [ "$2" = "$3" ]; then echo "ok: $1"; else fail "$1: expected '$3', got '$2'"; fi; }
winpath() { winepath -w "$1" 2>/dev/null | tr -d '\r'; }
post() { wine "$POST" desktop=shell "$@" 2>/dev/null </dev/null | tr -d '\r'; }
themes() { post --title "$TITLE" "$@"; }
value_of() { sed -n "s/^$1: //p" | head -1; }
keys() { xdotool search --name "shell - Wine desktop" windowfocus --sync key --delay 50 "$@" 2>/dev/null; }
setting() { sed -n "s/.*<$2 value=\"\([^\"]*\)\".*/\1/p" "$1" | head -1; }
running() { post windows | grep -q '|DK_ROOT$'; }
finish() {
  if running; then
    post command 32772 >/dev/null
    sleep 2
    keys y
    sleep 3
    running && wineserver -k
  fi
  xdotool search --name "shell - Wine desktop" windowkill 2>/dev/null
  rm -rf "$WORK"
}
trap finish EXIT
running && { echo "a copy of the program was left running: ending the Wine session"; wineserver -k; sleep 2; }

start() {  # data folder
  wine explorer /desktop=shell,1024x768 "$EXE" "/ul=$(winpath "$1")\\" >>"$WORK/wine.log" 2>&1 </dev/null &
  post wait=60 window >/dev/null
}
# Answers the program's box whose title matches (an extended pattern)
# once it is shown: with the key, given again while the box stays open
# (a key that reaches the desktop before the box is active goes to another
# window), and last with a press of the button by a message.
answer_box() {  # title pattern, key, button id
  local line="" i try
  for i in $(seq 1 60); do
    line=$(post windows | grep '|#32770|1|' | grep -v 'Wallpapers list$' | grep -E "\|$1\$" | head -1)
    [ -n "$line" ] && break
    sleep 0.3
  done
  [ -n "$line" ] || return 1
  local title=${line##*|}
  for try in 1 2 3; do
    sleep 0.5
    if [ $try = 3 ]; then post --title "$title" command "$3" >/dev/null; else keys "$2"; fi
    for i in $(seq 1 15); do
      post windows | grep -qF "|#32770|1|$title" || return 0
      sleep 0.3
    done
  done
  return 1
}
exit_program() {
  post command 32772 >/dev/null
  answer_box "Dekorama" y 6 || fail "the exit question was not answered"
  post gone 20 >/dev/null
}
wait_for_window() {  # count wanted
  for i in $(seq 1 50); do
    [ "$(themes window | value_of count)" = "$1" ] && return 0
    sleep 0.2
  done
  return 1
}

DATA="$WORK/data"
mkdir -p "$DATA"
convert -size 64x48 'xc:rgb(200,30,30)' -type truecolor "bmp3:$DATA/red.bmp"
cat >"$DATA/shell_Dekorama.conf" <<'CONF'
<?xml version='1.0' encoding='Windows-1251'?>

<application-config>
<uint-checkForUpdates value="0"/>
<dkrm-changePeriodically value="0"/>
<dkrm-reportInfAlerts value="1"/>
</application-config>
CONF
{
  printf "<?xml version='1.0' encoding='Windows-1251'?>\n\n<d-korama>\n"
  printf '<theme0><title>Colours</title><use value="1"/><f-sync value="0"/>'
  printf '<f-sync-folder></f-sync-folder><resampling-style value="2"/><weight value="100"/><files>\n'
  printf '%s\n' "$(winpath "$DATA/red.bmp")"
  printf '</files></theme0>\n</d-korama>\n'
} >"$DATA/shell_dkorama.xml"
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
# The tool bar's first button (blue) and the new-theme button (green).
for colour in 2070C0 20A040; do
  n=$(convert "$SHOTS/themes-window.png" txt:- 2>/dev/null | grep -ci "#$colour")
  [ "${n:-0}" -ge 100 ] && echo "ok: tool-bar colour #$colour on screen ($n pixels)" ||
    fail "tool-bar colour #$colour not on screen ($n pixels)"
done

echo "== OK"
themes command 1 >/dev/null
wait_for_window 0 || fail "OK did not close the window"
grep -q '<title>Colours</title>' "$DATA/shell_dkorama.xml" && echo "ok: the collection is saved" ||
  fail "the themes file lost its theme"
reg=$(wine reg query 'HKCU\SOFTWARE\Quillbeam\Dekorama' /v Wnd_DKorama 2>/dev/null </dev/null | tr -d '\r')
echo "$reg" | grep -q 'x=' && echo "ok: the window's place is kept" || fail "no \"Wnd_DKorama\" placement"
post command 32771 >/dev/null
wait_for_window 1 || fail "the window did not open again"
sleep 1
check "it reopens at the same place" "$(themes window | value_of rect)" "$place"
themes command 1 >/dev/null
wait_for_window 0
exit_program

echo "== first start"
FRESH="$WORK/fresh"
mkdir -p "$FRESH"
convert -size 64x48 'xc:rgb(20,160,40)' -type truecolor "bmp3:$FRESH/wallpaper.bmp"
mkdir -p "$(dirname "$EXE")/Wallpapers/Main_theme"
convert -size 64x48 'xc:rgb(20,20,160)' -type truecolor "bmp3:$(dirname "$EXE")/Wallpapers/Main_theme/blue.bmp"
post wallpaper "$(winpath "$FRESH/wallpaper.bmp")" >/dev/null
wine explorer /desktop=shell,1024x768 "$EXE" "/ul=$(winpath "$FRESH")\\" >>"$WORK/wine.log" 2>&1 </dev/null &
# The first start asks for the language first (a notice box in this build).
answer_box "Dekorama[^|]*" Return 1 || fail "the first start's notice was not answered"
post wait=60 window >/dev/null
wait_for_window 1 || fail "the first start did not open the themes window"
sleep 2
themes command 1 >/dev/null
wait_for_window 0
exit_program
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

echo "screenshots: $SHOTS"
[ $failures = 0 ] && echo "all checks passed" || echo "$failures check(s) failed"
exit $failures
