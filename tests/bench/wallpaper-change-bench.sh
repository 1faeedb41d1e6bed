#!/bin/bash
# One wallpaper change as a whole process: dk_wallpaper_change.exe (tests/
# tools) makes a 4000 x 3000 JPEG into a 1920 x 1080 wallpaper (display
# mode "fit", smooth resampling) and sets it, on an X display of that size,
# beside ImageMagick's `convert in.jpg -resize 1920x1080 out.bmp` and
# libvips' `vipsthumbnail` on the same input in the same run (best of three
# each). The steps (decode and compose, write, apply) come from
# generation_bench.exe on the same display. Figures are printed, never
# asserted; the machine may be loaded, so read the ratios.
#   tests/bench/wallpaper-change-bench.sh [BUILD-FOLDER]
# Without a folder it measures the Windows build this machine can run
# (scripts/wine-arch: build/win or build/win64).
set -eu -o pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
if [ $# -ge 1 ]; then
  BUILD=$(realpath "$1")
elif [ "$("$ROOT/scripts/wine-arch")" = win64 ]; then
  BUILD="$ROOT/build/win64"
else
  BUILD="$ROOT/build/win"
fi
CHANGE="$BUILD/tests/tools/dk_wallpaper_change.exe"
STEPS="$BUILD/tests/engine/generation_bench.exe"
for exe in "$CHANGE" "$STEPS"; do
  [ -f "$exe" ] || { echo "missing $exe: build $BUILD first"; exit 1; }
done
CONVERT=/usr/bin/convert  # an earlier convert on PATH may be a wrapper
VIPS=$(command -v vipsthumbnail || true)

WORK=$(mktemp -d "${TMPDIR:-/tmp}/dkchangebench.XXXXXX")
XVFB_PID=""
cleanup() { [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null; rm -rf "$WORK"; }
trap cleanup EXIT
"$CONVERT" -size 4000x3000 -seed 7 plasma:fractal -quality 90 "$WORK/in.jpg"

# An X display of the wallpaper's size, for this run only.
for n in $(seq 190 289); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  sleep 1
  kill -0 "$XVFB_PID" 2>/dev/null && { DISPLAY_1080=":$n"; break; }
  XVFB_PID=""
done
[ -n "$XVFB_PID" ] || { echo "no free X display"; exit 1; }

wine_env() { "$ROOT/scripts/wine-env" --build "$BUILD" env DISPLAY="$DISPLAY_1080" "$@"; }
winpath() { wine_env winepath -w "$1" 2>/dev/null | tr -d '\r'; }
DATA="$WORK/data"
mkdir -p "$DATA"
cat >"$DATA/dk_wallpaper_change.conf" <<'CONF'
<?xml version='1.0' encoding='Windows-1251'?>

<application-config>
<dkrm-stretchingQuality value="1"/>
<dkrm-dotagivatBG value="0"/>
<dkrm-wallpaperBgColor value="0"/>
<dkrm-changePeriodMin value="30"/>
</application-config>
CONF
{
  printf "<?xml version='1.0' encoding='Windows-1251'?>\n\n<d-korama>\n"
  printf '<theme0><title>Bench</title><use value="1"/><f-sync value="0"/>'
  printf '<f-sync-folder></f-sync-folder><resampling-style value="2"/><weight value="100"/><files>\n'
  printf '%s\n' "$(winpath "$WORK/in.jpg")"
  printf '</files></theme0>\n</d-korama>\n'
} >"$DATA/dkorama.xml"
DATA_WIN="$(winpath "$DATA")\\"

source "$ROOT/tests/bench/bench-common.sh"
best_of() { best_of_n 3 1 "$@"; }
change() { wine_env wine "$CHANGE" "/ul=$DATA_WIN" next </dev/null; }
change >"$WORK/change.out" 2>&1 || true
grep -q '^result: set' <(tr -d '\r' <"$WORK/change.out") ||
  { tr -d '\r' <"$WORK/change.out"; echo "the wallpaper change failed"; exit 1; }
OURS=$(best_of change)
WALLPAPER=$(tr -d '\r' <"$WORK/change.out" | sed -n 's/^wallpaper: //p')
IM=$(best_of "$CONVERT" "$WORK/in.jpg" -resize 1920x1080 "$WORK/im.bmp")
VIPS_MS=""
[ -n "$VIPS" ] && VIPS_MS=$(best_of "$VIPS" "$WORK/in.jpg" --size 1920x1080 -o "$WORK/vips.bmp")

# Peak memory of the change process, as the kernel counts it for the
# Wine process tree (resident set, the largest of the processes).
PEAK_KB=$( { /usr/bin/time -f '%M' "$ROOT/scripts/wine-env" --build "$BUILD" env DISPLAY="$DISPLAY_1080" \
  wine "$CHANGE" "/ul=$DATA_WIN" next </dev/null >/dev/null 2>"$WORK/time.err"; } 2>&1; tail -1 "$WORK/time.err")

wine_env wine "$STEPS" "$(winpath "$WORK/in.jpg")" "$(winpath "$WORK")" </dev/null >"$WORK/steps.out" 2>&1 || true
STEP_LINE=$(tr -d '\r' <"$WORK/steps.out" | awk '$1 == "mode" && $2 == 2')

echo "Wallpaper change, 4000x3000 JPEG -> 1920x1080 wallpaper (fit, smooth resampling)"
say_build "$BUILD"
awk -v ours="$OURS" -v im="$IM" -v vips="$VIPS_MS" -v peak="${PEAK_KB:-}" -v steps="$STEP_LINE" 'BEGIN {
  printf "%-52s %10s\n", "", "ms"
  printf "%-52s %10.1f\n", "dk_wallpaper_change next (whole process)", ours
  n = split(steps, s, " ")
  if (n >= 8) {
    printf "%-52s %10.1f\n", "  step: decode and compose (GenerateWallpaper)", s[4]
    if (n >= 14) {
      printf "%-52s %10.1f\n", "    of which: decode (LoadImageBase, run apart)", s[12]
      printf "%-52s %10.1f\n", "    of which: compose (ComposeWallpaper, run apart)", s[14]
    }
    printf "%-52s %10.1f\n", "  step: write the bitmap file", s[6]
    printf "%-52s %10.1f\n", "  step: apply to the desktop", s[8]
  }
  printf "%-52s %10.1f\n", "reference: convert -resize 1920x1080 to .bmp", im
  if (vips != "") printf "%-52s %10.1f\n", "reference: vipsthumbnail --size 1920x1080 to .bmp", vips
  else print "reference: vipsthumbnail not installed (Debian package libvips-tools)"
  if (im > 0) printf "ratio to convert: %.2f (target at most 1.0)\n", ours / im
  else print "ratio to convert: no usable reference time"
  if (vips != "" && vips > 0) printf "ratio to vipsthumbnail: %.2f (target at most 1.0)\n", ours / vips
  if (peak != "") printf "peak resident memory of the change: %.1f MB (the target 7.9 MB; the reduced source, 11.4 MB, is not held when its rows go onto the canvas as they are decoded)\n", peak / 1024
}'
