#!/bin/bash
# Checks wallpaper changes of dk_wallpaper_change.exe from outside, in the
# build's Wine session: a user-data folder with a configuration file and a
# themes file; after each change the bitmap file has the screen's size and
# the chosen picture's colour, the previous one carries ".pre", and the
# desktop's registry values are as the program writes them. Broken and
# unreadable pictures give their notices and leave the wallpaper alone.
# Last, a change inside a Wine desktop is photographed from the X display.
# A template drawn by the real renderer shows on the wallpaper bitmap.
#   tests/tools/wallpaper-change-test.sh path/to/dk_wallpaper_change.exe path/to/dk_hold_file.exe
#                                        path/to/Paintrix.dll
set -u
EXE=$(realpath "$1")
HOLD=$(realpath "$2")
PAINTRIX=$(realpath "$3")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/dkwallchange.XXXXXX")
trap 'chmod -R u+rwx "$WORK" 2>/dev/null; rm -rf "$WORK"' EXIT
DATA="$WORK/data"
PICS="$WORK/pics"
mkdir -p "$DATA" "$PICS"
SCREEN_W=1024
SCREEN_H=768
failures=0

fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
check() { if [ "$2" = "$3" ]; then echo "ok: $1"; else fail "$1: expected '$3', got '$2'"; fi; }
winpath() { winepath -w "$1" 2>/dev/null | tr -d '\r'; }

# Runs the program with the user-data folder; its output goes to $WORK/out.
run_change() {
  wine "$EXE" "/ul=$(winpath "$DATA")\\" "$@" >"$WORK/out" 2>&1 </dev/null
  local rc=$?
  tr -d '\r' <"$WORK/out" >"$WORK/out.txt"
  sed 's/^/    | /' "$WORK/out.txt"
  return $rc
}
out_value() { sed -n "s/^$1: //p" "$WORK/out.txt" | head -1; }

# A desktop value of the current user, as "wine reg" shows it.
desktop_value() {
  wine reg query 'HKCU\Control Panel\Desktop' /v "$1" 2>/dev/null </dev/null | tr -d '\r' |
    sed -n "s/^ *$1 *REG_SZ *//p"
}

# "width height r,g,b" of a .bmp file: its size and its centre pixel.
bmp_facts() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
offset, = struct.unpack_from("<I", data, 10)
width, height, planes, bits = struct.unpack_from("<iihH", data, 18)
rows = abs(height)
stride = ((width * bits + 31) // 32) * 4
x, y = width // 2, rows // 2
row = y if height < 0 else rows - 1 - y
b, g, r = data[offset + row * stride + x * bits // 8: offset + row * stride + x * bits // 8 + 3]
print(width, rows, "%d,%d,%d" % (r, g, b))
PY
}

# "r,g,b" of the pixel at x, y (from the top) of a .bmp file.
bmp_pixel() {
  python3 - "$1" "$2" "$3" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
x, y = int(sys.argv[2]), int(sys.argv[3])
offset, = struct.unpack_from("<I", data, 10)
width, height, planes, bits = struct.unpack_from("<iihH", data, 18)
stride = ((width * bits + 31) // 32) * 4
row = y if height < 0 else abs(height) - 1 - y
at = offset + row * stride + x * bits // 8
b, g, r = data[at:at + 3]
print("%d,%d,%d" % (r, g, b))
PY
}

# The colour a picture of the themes file is made of.
colour_of() {
  case "$1" in
    *red.jpg) echo "200,30,30" ;;
    *green.bmp) echo "20,160,40" ;;
    *shot.bmp) echo "$SHOT_COLOUR" ;;
    *) echo "?" ;;
  esac
}

# Every channel within 8 of the expected one (JPEG keeps colours nearly).
near() {
  python3 - "$1" "$2" <<'PY'
import sys
a = [int(v) for v in sys.argv[1].split(",")]
b = [int(v) for v in sys.argv[2].split(",")]
sys.exit(0 if len(a) == len(b) and all(abs(x - y) <= 8 for x, y in zip(a, b)) else 1)
PY
}

convert -size 1600x1200 'xc:rgb(200,30,30)' -quality 95 "$PICS/red.jpg"
convert -size 640x480 'xc:rgb(20,160,40)' -type truecolor "bmp3:$PICS/green.bmp"
echo "this is no picture" >"$PICS/broken.jpg"
convert -size 64x64 xc:white "bmp3:$PICS/locked.bmp"
mkdir "$PICS/folder.bmp"
# The picture of the desktop's photograph has a colour of this run only,
# so that no window left on the display from elsewhere can pass for it.
SHOT_COLOUR="$((RANDOM % 200 + 30)),$((RANDOM % 200 + 30)),$((RANDOM % 200 + 30))"
convert -size 800x600 "xc:rgb($SHOT_COLOUR)" -type truecolor "bmp3:$PICS/shot.bmp"

# The configuration: plain pictures (no effects, no borders), black
# background. The file names follow the program's name, and, inside a Wine
# desktop other than "Default", carry that desktop's name in front.
write_config() {
  cat >"$DATA/${1}dk_wallpaper_change.conf" <<'EOF'
<?xml version='1.0' encoding='Windows-1251'?>

<application-config>
<dkrm-stretchingQuality value="0"/>
<dkrm-dotagivatBG value="0"/>
<dkrm-wallpaperBgColor value="0"/>
<dkrm-changePeriodMin value="30"/>
</application-config>
EOF
}
# A themes file of one theme in display mode 2 with the pictures given.
write_themes() {
  local prefix="$1"
  shift
  {
    printf "<?xml version='1.0' encoding='Windows-1251'?>\n\n<d-korama>\n"
    printf '<theme0><title>Colours</title><use value="1"/><f-sync value="0"/>'
    printf '<f-sync-folder></f-sync-folder><resampling-style value="2"/><weight value="100"/><files>\n'
    for picture in "$@"; do printf '%s\n' "$(winpath "$PICS/$picture")"; done
    printf '</files></theme0>\n</d-korama>\n'
  } >"$DATA/${prefix}dkorama.xml"
}

write_config ""
write_themes "" red.jpg green.bmp
WALLPAPER="$DATA/RAr6EredUzadu.bmp"

echo "== two changes in a row"
previous_picture=""
for round in 1 2; do
  run_change next
  check "change $round exit code" "$?" "0"
  check "change $round result" "$(out_value result)" "set"
  picture=$(out_value picture)
  [ -n "$picture" ] || fail "change $round chose no picture"
  [ "$picture" != "$previous_picture" ] || fail "change $round chose the same picture again"
  check "change $round bitmap file" "$(out_value wallpaper)" "$(winpath "$WALLPAPER")"
  [ -f "$WALLPAPER" ] || { fail "no bitmap file after change $round"; continue; }
  read -r width height centre <<<"$(bmp_facts "$WALLPAPER")"
  check "change $round bitmap size" "${width}x$height" "$(out_value screen)"
  near "$centre" "$(colour_of "$picture")" || fail "change $round shows $centre, not $picture"
  check "Wallpaper value" "$(desktop_value Wallpaper)" "$(winpath "$WALLPAPER")"
  check "WallpaperStyle value" "$(desktop_value WallpaperStyle)" "0"
  check "TileWallpaper value" "$(desktop_value TileWallpaper)" "1"
  if [ "$round" = 1 ]; then
    first_file=$(md5sum <"$WALLPAPER")
  else
    [ -f "$WALLPAPER.pre" ] || fail "no .pre file after the second change"
    check "previous file kept as .pre" "$(md5sum <"$WALLPAPER.pre")" "$first_file"
  fi
  previous_picture=$picture
done
check "files of the wallpaper" "$(cd "$DATA" && ls RAr6EredUzadu* | tr '\n' ' ')" \
  "RAr6EredUzadu.bmp RAr6EredUzadu.bmp.pre "

echo "== broken and unreadable pictures"
shown=$(md5sum <"$WALLPAPER")
kept=$(md5sum <"$WALLPAPER.pre")
# A file that another program holds open without sharing (which holds for
# the superuser too, unlike a file mode) and a folder are pictures that
# cannot be read.
hold_file() {
  rm -f "$WORK/held"
  wine "$HOLD" "$(winpath "$1")" "$(winpath "$WORK/held")" >"$WORK/hold.out" 2>&1 </dev/null &
  hold_pid=$!
  for _ in $(seq 1 100); do
    [ -f "$WORK/held" ] && return 0
    kill -0 "$hold_pid" 2>/dev/null || break
    sleep 0.1
  done
  fail "the file $1 could not be held open: $(cat "$WORK/hold.out")"
  return 1
}
release_file() { rm -f "$WORK/held"; wait "$hold_pid" 2>/dev/null; }
for picture in broken.jpg folder.bmp locked.bmp; do
  write_themes "" "$picture"
  if [ "$picture" = locked.bmp ]; then
    hold_file "$PICS/locked.bmp" || continue
    run_change next
    rc=$?
    release_file
    (exit $rc)
  else
    run_change next
  fi
  check "$picture exit code" "$?" "1"
  check "$picture result" "$(out_value result)" "failed"
  grep -q "^notice: Broken image link|Failed to load image\\\\n'.*$picture'\$" "$WORK/out.txt" ||
    fail "$picture: no broken-image notice"
  check "$picture leaves the wallpaper" "$(md5sum <"$WALLPAPER")" "$shown"
  check "$picture leaves the .pre file" "$(md5sum <"$WALLPAPER.pre")" "$kept"
  check "$picture leaves the Wallpaper value" "$(desktop_value Wallpaper)" "$(winpath "$WALLPAPER")"
done

echo "== an HTML picture without an HTML engine"
# Wine draws no HTML: the page fails within two seconds with the notice of
# a broken picture, nothing is written and the wallpaper stays.
cat >"$PICS/clock.html" <<'HTML'
<html><head><title>Clock</title></head><body bgcolor="red">twelve o'clock</body></html>
HTML
write_themes "" clock.html
run_change next
check "HTML picture exit code" "$?" "1"
check "HTML picture result" "$(out_value result)" "failed"
took=$(out_value took | sed 's/ ms$//')
[ -n "$took" ] && [ "$took" -lt 2000 ] && echo "ok: HTML picture failed in $took ms" ||
  fail "HTML picture took '$took' ms"
grep -q "^notice: Broken image link|Failed to load image\\\\n'.*clock.html'\$" "$WORK/out.txt" ||
  fail "HTML picture: no broken-image notice"
check "HTML picture leaves the wallpaper" "$(md5sum <"$WALLPAPER")" "$shown"
check "HTML picture leaves the .pre file" "$(md5sum <"$WALLPAPER.pre")" "$kept"
check "HTML picture leaves the Wallpaper value" "$(desktop_value Wallpaper)" "$(winpath "$WALLPAPER")"

echo "== a template drawn by the renderer"
# The program's own folder with "Template\": the renderer and one active
# template that fills a box in magenta over the picture.
PROG="$WORK/prog"
mkdir -p "$PROG/Template"
cp "$EXE" "$PROG/"
cp "$PAINTRIX" "$PROG/Template/"
cat >"$PROG/Template/Boxed.wpt" <<'WPT'
$=<RENDER:Paintrix.dll>LO!
<text-in-rect>X:(100)Y:(100)W:(300)H:(200)<text-to-draw></text-to-draw><TEXT-STYLE>BG-COLOR:(#FF00FF)TEXT-COLOR:(#0000FF)OPACITY:(100)HINTS:(FULL-HEIGHT-BG)</TEXT-STYLE></text-in-rect>
WPT
write_config ""
sed -i 's#</application-config>#<dkrm-HTML_WPT0>Boxed</dkrm-HTML_WPT0>\n</application-config>#' \
  "$DATA/dk_wallpaper_change.conf"
write_themes "" green.bmp
wine "$PROG/dk_wallpaper_change.exe" "/ul=$(winpath "$DATA")\\" next >"$WORK/out" 2>&1 </dev/null
check "templated change exit code" "$?" "0"
tr -d '\r' <"$WORK/out" | sed 's/^/    | /'
check "inside the template's box" "$(bmp_pixel "$WALLPAPER" 250 200)" "255,0,255"
outside=$(bmp_pixel "$WALLPAPER" 600 500)
near "$outside" "20,160,40" && echo "ok: the picture around the box ($outside)" ||
  fail "outside the template's box: $outside, not the picture"

echo "== a change seen on a Wine desktop"
DESKTOP=dk_wallshot
write_config "${DESKTOP}_"
write_themes "${DESKTOP}_" shot.bmp
rm -f "$WORK/shot.png" "$WORK/desktop.out"
wine explorer "/desktop=$DESKTOP,${SCREEN_W}x${SCREEN_H}" "$EXE" "/ul=$(winpath "$DATA")\\" next \
  linger=8000 "desktop=$DESKTOP" >"$WORK/desktop.out" 2>&1 </dev/null &
desktop_pid=$!
for _ in $(seq 1 60); do
  grep -q '^result:' "$WORK/desktop.out" 2>/dev/null && break
  sleep 0.5
done
tr -d '\r' <"$WORK/desktop.out" | sed 's/^/    | /'
grep -q '^result: set' "$WORK/desktop.out" || fail "no change inside the Wine desktop"
read -r width height centre <<<"$(bmp_facts "$WALLPAPER")"
check "bitmap size on the Wine desktop" "$width x $height" "$SCREEN_W x $SCREEN_H"
sleep 2
import -window root "$WORK/shot.png" 2>"$WORK/import.log" || fail "no screenshot: $(cat "$WORK/import.log")"
wait "$desktop_pid"
if [ -f "$WORK/shot.png" ]; then
  shot=$(convert "$WORK/shot.png" -crop 1x1+$((SCREEN_W / 2))+$((SCREEN_H / 2)) -depth 8 \
    -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:)
  near "$shot" "$SHOT_COLOUR" && echo "ok: the desktop shows the wallpaper ($shot)" ||
    fail "the desktop shows $shot, not the wallpaper"
fi

[ "$failures" = 0 ] && echo "all checks passed"
exit $((failures > 0))
