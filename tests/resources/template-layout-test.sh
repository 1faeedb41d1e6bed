#!/bin/bash
# The shipped templates "Calendar" and "Citations" laid out on screens of
# several shapes, at the ends and the middle of their size options: the
# texts dk_expand.exe makes from the program folder's templates (with the
# options' values in front, as a user's configuration puts them) give a
# calendar and a quotation box inside the screen that never overlap, and
# day-number boxes at least as high as a line of their font.
#   tests/resources/template-layout-test.sh dk_expand.exe PROGRAM-FOLDER
set -u
EXE=$(realpath "$1")
PROGRAM=$(realpath "$2")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/dklayout.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
winpath() { printf 'Z:%s' "$(realpath -m "$1" | tr / '\\')"; }

expand() {  # template option=value screen out
  printf '$=<PARVAL:%s>\r\n' "$2" >"$WORK/in.txt"
  cat "$PROGRAM/Template/$1.wpt" >>"$WORK/in.txt"
  wine "$EXE" "$(winpath "$WORK/in.txt")" "$(winpath "$4")" "--screen=$3" --seed=1 \
    </dev/null >"$WORK/log" 2>&1
}

for screen in 1024x768 1920x1080 1080x1920 1280x1024 2560x1080; do
  for size in 20 36 80; do
    for width in 20 42 90; do
      expand Calendar "SIZE=$size" "$screen" "$WORK/calendar.txt" ||
        { fail "no calendar text for $screen"; continue; }
      expand Citations "WIDTH=$width" "$screen" "$WORK/citations.txt" ||
        { fail "no quotation text for $screen"; continue; }
      python3 - "$screen" "$WORK/calendar.txt" "$WORK/citations.txt" <<'PY' >>"$WORK/results"
import re, sys
sx, sy = map(int, sys.argv[1].split("x"))
def block(path, tag):
    text = open(path, encoding="latin-1").read()
    start = text.find("<%s>" % tag)
    return text[start:text.find("</%s>" % tag, start)] if start >= 0 else ""
def rect(text):
    values = []
    for key in "XYWH":
        found = re.search(re.escape(key + ":(") + r"(-?\d+)\)", text)
        values.append(int(found.group(1)) if found else None)
    return values
calendar = block(sys.argv[2], "calendar-in-rect")
quote = block(sys.argv[3], "text-in-rect")
problems = []
boxes = {"calendar": rect(calendar), "quotation": rect(quote)}
for name, (x, y, w, h) in boxes.items():
    if None in (x, y, w, h):
        problems.append("%s has no whole rectangle" % name)
    elif x < 0 or y < 0 or w <= 0 or h <= 0 or x + w > sx or y + h > sy:
        problems.append("%s %s lies outside the screen" % (name, (x, y, w, h)))
if not problems:
    (ax, ay, aw, ah), (bx, by, bw, bh) = boxes["calendar"], boxes["quotation"]
    if ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah:
        problems.append("calendar %s overlaps the quotation %s" % (boxes["calendar"], boxes["quotation"]))
# A day number's box against its font: the tallest face of the template's
# list (Verdana) has lines 1.22 times its character height.
for style in ("CELL", "CELL-HL", "CELL-CB", "OOI-CELL"):
    skin = re.search(r"<%s>(.*?)</%s>" % (style, style), calendar)
    size = skin and re.search(r'size value="-(\d+)"', skin.group(1))
    height = skin and re.search(r"TEXT-RECT-HEIGHT:\((\d+)\)", skin.group(1))
    if not (size and height):
        problems.append("%s has no font size or text height" % style)
    elif int(height.group(1)) < 1.22 * int(size.group(1)):
        problems.append("%s: %s px high for a %s px font" % (style, height.group(1), size.group(1)))
print("%s|%s" % (sys.argv[1], "; ".join(problems)))
PY
      sed -i "\$s/^$screen|/$screen size $size width $width|/" "$WORK/results"
    done
  done
done
while IFS='|' read -r where problems; do
  if [ -n "$problems" ]; then fail "$where: $problems"; fi
done <"$WORK/results"
echo "$(wc -l <"$WORK/results") layouts checked"
[ $failures = 0 ] && echo "all passed" || echo "$failures failed"
[ $failures = 0 ]
