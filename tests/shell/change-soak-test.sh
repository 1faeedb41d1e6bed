#!/bin/bash
# Checks from outside that the program stays up and flat through many
# wallpaper changes in a row with twelve active templates: a copy of the
# program folder whose "Template" folder holds five more copies each of
# the shipped Calendar and Citations under other names and titles, a theme
# of four pictures, and changes by the tray command "Next image", each
# waited for (dk_change_soak). At the end the process runs and answers;
# every change loaded the renderer once per template; its private memory,
# committed private memory, GDI objects, windows, threads and handles after
# the last change are those after the warm-up, within bounds; and the exit
# saves the count of the changes.
# The stand-in desktop shell gives the desktop hook its view: without one
# (as under Wine) the hook's binder waits for it on a thread of its own for
# five minutes at a time, and its thread would come and go in the figures.
#   tests/shell/change-soak-test.sh Dekorama.exe dk_tray_post.exe dk_change_soak.exe \
#     dk_desktopshell.exe
# DK_SOAK_CHANGES sets the number of changes (CI: 80, about half a second each
# under wine64), DK_SOAK_WARMUP those before the reference reading (20),
# DK_SOAK_EVERY how often the figures are printed (every 10th),
# DK_SOAK_MEMORY_KB the bound on each memory figure's growth (1024).
set -u
. "$(dirname "$0")/../tools/program-test-lib.sh"
begin_program_test dksoak "$1" "$2"
SOAK=$(realpath "$3")
SHELL_EXE=$(realpath "$4")
CHANGES=${DK_SOAK_CHANGES:-80}
WARMUP=${DK_SOAK_WARMUP:-20}
EVERY=${DK_SOAK_EVERY:-10}
MEMORY_KB=${DK_SOAK_MEMORY_KB:-1024}
[ "$WARMUP" -lt "$CHANGES" ] || WARMUP=$((CHANGES / 2))

echo "== twelve active templates, $CHANGES changes by tray command"
PROGRAM="$WORK/program"
cp -r "$(dirname "$EXE")" "$PROGRAM"
EXE="$PROGRAM/Dekorama.exe"
# Numbered copies, as the program's own "Duplicate" names them.
ACTIVE=('<dkrm-HTML_WPT0>Calendar</dkrm-HTML_WPT0>' '<dkrm-HTML_WPT1>Citations</dkrm-HTML_WPT1>')
for n in 2 3 4 5 6; do
  for name in Calendar Citations; do
    sed "s/^\\\$=<TITLE:$name>/\$=<TITLE:$name $n>/" "$PROGRAM/Template/$name.wpt" \
      >"$PROGRAM/Template/$name$n.wpt"
    slot=${#ACTIVE[@]}
    ACTIVE+=("<dkrm-HTML_WPT$slot>$name$n</dkrm-HTML_WPT$slot>")
  done
done
check "twelve templates, each titled apart" \
  "$(cat "$PROGRAM"/Template/*.wpt | grep -c '^\$=<TITLE:')/$(cat "$PROGRAM"/Template/*.wpt |
    grep '^\$=<TITLE:' | sort -u | wc -l)" "12/12"

DATA="$WORK/data"
mkdir -p "$DATA"
convert -size 1024x768 gradient:'#3060a0-#a0c0e0' -type truecolor "bmp3:$DATA/sky.bmp"
convert -size 800x600 gradient:'#406020-#c0d080' -type truecolor "bmp3:$DATA/field.bmp"
convert -size 1280x960 radial-gradient:'#e0a060-#402010' -quality 90 "$DATA/sunset.jpg"
convert -size 640x480 plasma:fractal -seed 5 -quality 90 "$DATA/stone.jpg"
# No periodic change, the pictures in their order, and the question every
# hundredth change asks answered No once and for all.
config_file "$DATA/${DESKTOP}_Dekorama.conf" '<dkrm-changePeriodically value="0"/>' \
  '<dkrm-cycleType value="1"/>' '<uint-onWallpaperExchange value="2"/>' "${ACTIVE[@]}"
themes_file "$DATA/${DESKTOP}_dkorama.xml" "$DATA/sky.bmp" "$DATA/field.bmp" \
  "$DATA/sunset.jpg" "$DATA/stone.jpg"

wine explorer "/desktop=$DESKTOP,1024x768" "$SHELL_EXE" "--out=$(winpath "$WORK/shell.txt")" \
  >>"$WORK/wine.log" 2>&1 </dev/null &
for i in $(seq 1 120); do grep -q "^defview " "$WORK/shell.txt" 2>/dev/null && break; sleep 0.5; done
grep -q "^defview " "$WORK/shell.txt" 2>/dev/null || fail "the stand-in desktop shell did not start"

# Wine's loader names each module it maps in the program's output: the
# renderer's loads count the templates drawn. The C library's allocator of
# Wine's Unix side raises its mapping threshold to the largest block freed
# and then keeps freed blocks of a few megabytes (the pictures' buffers)
# resident for a while: the private memory swings by some 6 MB from one
# change to the next. A fixed threshold gives such blocks back at once, so
# that the figure shows what the process holds.
WINEDEBUG=+loaddll MALLOC_MMAP_THRESHOLD_=131072 MALLOC_TRIM_THRESHOLD_=131072 launch "$DATA"
post wait=60 window >/dev/null || fail "the tray window did not come"
renderer_loads() { grep -c 'build_module Loaded L".*Template.*Paintrix\.dll"' "$WORK/wine.log"; }
loads_before=$(renderer_loads)
start=$(date +%s)
# The tool's lines go to a file as they come, for a long run to be watched.
wine "$SOAK" "desktop=$DESKTOP" "$CHANGES" "$WARMUP" "$EVERY" </dev/null 2>/dev/null \
  >"$WORK/soak.out"
tr -d '\r' <"$WORK/soak.out" >"$WORK/soak.txt"
seconds=$(($(date +%s) - start))
import -window root "$SHOTS/change-soak-desktop.png" 2>/dev/null
echo "    | changes  ms/change  private KB  committed KB  GDI  USER  threads  handles"
sed -n 's/^sample: //p' "$WORK/soak.txt" | awk '{ printf "    | %7d %10d %11d %13d %4d %5d %8d %8d\n", $1, $2, $3, $4, $5, $6, $7, $8 }'
stuck=$(sed -n 's/^failed: //p' "$WORK/soak.txt")
[ -z "$stuck" ] || fail "$stuck"
check "the process runs and answers after the changes" "$(value_of alive <"$WORK/soak.txt")" 1
echo "note: $CHANGES changes in $seconds s"

first=$(grep "^sample: $WARMUP " "$WORK/soak.txt")
last=$(grep "^sample: $CHANGES " "$WORK/soak.txt")
if [ -n "$first" ] && [ -n "$last" ]; then
  read -r _ _ _ private0 committed0 gdi0 user0 threads0 handles0 <<<"$first"
  read -r _ _ _ private1 committed1 gdi1 user1 threads1 handles1 <<<"$last"
  growth() {  # name, before, after, bound
    if [ $(($3 - $2)) -le "$4" ]; then echo "ok: $1 after change $WARMUP and $CHANGES: $2, $3"
    else fail "$1 grew from $2 to $3 between change $WARMUP and $CHANGES (bound +$4)"; fi
  }
  growth "private memory (KB)" "$private0" "$private1" "$MEMORY_KB"
  growth "committed private memory (KB)" "$committed0" "$committed1" "$MEMORY_KB"
  growth "GDI objects" "$gdi0" "$gdi1" 0
  growth "windows" "$user0" "$user1" 0
  growth "threads" "$threads0" "$threads1" 0
  growth "handles" "$handles0" "$handles1" 0
else
  fail "no figures after change $WARMUP and $CHANGES"
fi
check "the renderer was loaded for each template in each change" \
  "$(($(renderer_loads) - loads_before))" "$((12 * CHANGES))"

exit_program || fail "the exit question was not answered"
post --title "Program Manager" message 16 >/dev/null  # WM_CLOSE ends the stand-in shell
check "the change count saved at exit" \
  "$(setting "$DATA/${DESKTOP}_Dekorama.conf" uint-appWPChanges)" "$CHANGES"
end_program_test
