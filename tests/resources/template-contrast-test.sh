#!/bin/bash
# The shipped templates "Calendar" and "Citations" read on any photograph:
# wallpapers are made the program's way (dk_wallpaper_change.exe in a copy
# of the program folder) over a light and a dark picture, once with day
# notes and a quotation and once with blanks of the same length in their
# place. The pixels that differ are the texts'; at each of them the first
# wallpaper gives the text's colour and the second what lies under it.
# Today's note, a plain day's note and the quotation must each reach a
# contrast of 4.5:1. The wallpapers are kept as PNG pictures beside the
# program folder (template-contrast-*.png).
#   tests/resources/template-contrast-test.sh dk_wallpaper_change.exe PROGRAM-FOLDER
set -u
EXE=$(realpath "$1")
PROGRAM=$(realpath "$2")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/dkcontrast.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
SHOTS="$(dirname "$PROGRAM")/test-screenshots"
mkdir -p "$SHOTS"
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
# Wine's drive Z: is the root.
winpath() { printf 'Z:%s' "$(realpath -m "$1" | tr / '\\')"; }

PROG="$WORK/prog"
DATA="$WORK/data"
mkdir -p "$PROG" "$DATA"
cp -r "$PROGRAM/Template" "$PROG/"
cp "$EXE" "$PROG/"

# The pictures: a pale sky, nearly white, and a night, nearly black, each
# with soft bands of light as a photograph has them.
python3 - "$WORK" <<'PY'
import math, struct, sys
W, H = 1024, 768
def write(path, colour):
    stride = (W * 3 + 3) & ~3
    rows = []
    for y in range(H - 1, -1, -1):
        row = bytearray()
        for x in range(W):
            r, g, b = colour(x, y)
            row += bytes((b, g, r))
        rows.append(bytes(row) + b"\0" * (stride - W * 3))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    open(path, "wb").write(header + info + data)
def wave(x, y):
    return 0.5 + 0.25 * math.sin(x / 97.0 + y / 53.0) + 0.25 * math.sin(y / 31.0 - x / 140.0)
write(sys.argv[1] + "/light.bmp", lambda x, y: (
    int(235 + 20 * wave(x, y)), int(238 + 17 * wave(x, y)), int(246 + 9 * wave(x, y))))
write(sys.argv[1] + "/dark.bmp", lambda x, y: (
    int(4 + 22 * wave(x, y)), int(6 + 26 * wave(x, y)), int(12 + 36 * wave(x, y))))
PY

cat >"$DATA/dk_wallpaper_change.conf" <<'EOF'
<?xml version='1.0' encoding='Windows-1251'?>

<application-config>
<dkrm-stretchingQuality value="0"/>
<dkrm-dotagivatBG value="0"/>
<dkrm-wallpaperBgColor value="0"/>
<dkrm-HTML_WPT0>Calendar</dkrm-HTML_WPT0>
<dkrm-HTML_WPT1>Citations</dkrm-HTML_WPT1>
</application-config>
EOF
write_themes() {  # picture
  {
    printf "<?xml version='1.0' encoding='Windows-1251'?>\n\n<d-korama>\n"
    printf '<theme0><title>Photo</title><use value="1"/><f-sync value="0"/>'
    printf '<f-sync-folder></f-sync-folder><resampling-style value="2"/><weight value="100"/><files>\n'
    printf '%s\n' "$(winpath "$1")"
    printf '</files></theme0>\n</d-korama>\n'
  } >"$DATA/dkorama.xml"
}

# Today's note and a plain note a week away, in the same column of the grid.
day_key() { date -d "$1" +'%d/%-m/%Y '; }
if [ "$(date +%-d)" -le 14 ]; then plain="+7 days"; side=below; else plain="-7 days"; side=above; fi
TODAY_NOTE="Dentist at noon<br>then the shop"
PLAIN_NOTE="Call Anna about the trip"
QUOTE="The best time to plant a tree was twenty years ago.<br>Proverb"
blank() { printf '%s' "$1" | sed 's/<br>/\x01/g; s/[^\x01]/ /g; s/\x01/<br>/g'; }

# One wallpaper: the picture, with texts (1) or blanks (0), copied to OUT.
make_wallpaper() {  # picture with-texts out
  local today="$TODAY_NOTE" other="$PLAIN_NOTE" quote="$QUOTE"
  if [ "$2" = 0 ]; then
    today=$(blank "$TODAY_NOTE"); other=$(blank "$PLAIN_NOTE"); quote=$(blank "$QUOTE")
  fi
  printf '%s%s\r\n%s%s\r\n' "$(day_key today)" "$today" "$(day_key "$plain")" "$other" \
    >"$DATA/DayNotes.txt"
  printf '%s\r\n' "$quote" >"$PROG/Template/Citations.txt"
  write_themes "$1"
  wine "$PROG/dk_wallpaper_change.exe" "/ul=$(winpath "$DATA")\\" next >"$WORK/out" 2>&1 </dev/null
  local rc=$?
  tr -d '\r' <"$WORK/out" >"$WORK/out.txt"
  local shown
  shown=$(sed -n 's/^wallpaper: //p' "$WORK/out.txt" | head -1)
  if [ $rc != 0 ] || [ -z "$shown" ]; then
    sed 's/^/    | /' "$WORK/out.txt"
    return 1
  fi
  cp "$(printf '%s' "${shown#?:}" | tr '\\' /)" "$3"
}

for picture in light dark; do
  echo "== over the $picture picture"
  make_wallpaper "$WORK/$picture.bmp" 1 "$WORK/$picture-texts.bmp" ||
    { fail "no wallpaper with texts over the $picture picture"; continue; }
  make_wallpaper "$WORK/$picture.bmp" 0 "$WORK/$picture-blanks.bmp" ||
    { fail "no wallpaper with blanks over the $picture picture"; continue; }
  convert "$WORK/$picture-texts.bmp" "$SHOTS/template-contrast-$picture.png" 2>/dev/null
  python3 - "$WORK/$picture-texts.bmp" "$WORK/$picture-blanks.bmp" "$side" >"$WORK/measured.txt" <<'PY'
import struct, sys
def read(path):
    data = open(path, "rb").read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bits = struct.unpack_from("<iihH", data, 18)
    rows, step = abs(height), bits // 8
    stride = ((width * bits + 31) // 32) * 4
    pixels = []
    for y in range(rows):
        row = y if height < 0 else rows - 1 - y
        base = offset + row * stride
        line = data[base:base + width * step]
        pixels.append([(line[i + 2], line[i + 1], line[i]) for i in range(0, width * step, step)])
    return width, rows, pixels
def luminance(rgb):
    def linear(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b
w, h, texts = read(sys.argv[1])
_, _, blanks = read(sys.argv[2])
side = sys.argv[3]
groups = {"quotation": [], "calendar": []}
for y in range(h):
    for x in range(w):
        a, b = texts[y][x], blanks[y][x]
        if max(abs(p - q) for p, q in zip(a, b)) <= 24:
            continue
        if x < w // 2 and y > h // 2:
            groups["quotation"].append((x, y, a, b))
        elif x >= w // 2 and y < h // 2:
            groups["calendar"].append((x, y, a, b))
# The two notes lie a row apart: split at the widest gap between rows.
calendar = sorted(groups.pop("calendar"), key=lambda p: p[1])
ys = sorted(set(p[1] for p in calendar))
cut = max(range(1, len(ys)), key=lambda i: ys[i] - ys[i - 1]) if len(ys) > 1 else 0
upper = [p for p in calendar if cut and p[1] < ys[cut]]
lower = [p for p in calendar if not cut or p[1] >= ys[cut]]
groups["today's note"], groups["plain note"] = (upper, lower) if side == "below" else (lower, upper)
for name in ("today's note", "plain note", "quotation"):
    pixels = groups[name]
    # The strokes: the pixels of the text's own colour, the colour most of
    # them have (edges that the font smooths and shadows are left out).
    counts = {}
    for _, _, a, _ in pixels:
        counts[a] = counts.get(a, 0) + 1
    ratios = []
    if counts:
        ink = max(counts, key=counts.get)
        for _, _, a, b in pixels:
            if max(abs(p - q) for p, q in zip(a, ink)) <= 8:
                la, lb = luminance(a), luminance(b)
                ratios.append((max(la, lb) + 0.05) / (min(la, lb) + 0.05))
    ratios.sort()
    median = ratios[len(ratios) // 2] if ratios else 0.0
    print("%s|%d|%.2f|%.2f" % (name, len(pixels), median, ratios[0] if ratios else 0.0))
PY
  while IFS='|' read -r name count median lowest; do
    if [ "$count" -lt 40 ]; then
      fail "$name over the $picture picture: no text found ($count pixels)"
    elif python3 -c "import sys; sys.exit(0 if $median >= 4.5 else 1)"; then
      echo "ok: $name over the $picture picture reads at $median:1 ($count pixels, lowest $lowest:1)"
    else
      fail "$name over the $picture picture reads at $median:1 only ($count pixels)"
    fi
  done <"$WORK/measured.txt"
done

echo "wallpapers: $SHOTS/template-contrast-light.png $SHOTS/template-contrast-dark.png"
[ $failures = 0 ] && echo "all passed" || echo "$failures failed"
[ $failures = 0 ]
