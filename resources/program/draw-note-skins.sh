#!/bin/bash
# Draws the pictures of the two shipped note skins into OUT/NoteSkin0 and
# OUT/NoteSkin1: the note icons (Tango icons on white, the colour the note
# window takes as transparent; drawn shapes where the icon set is missing),
# the title background and the text background.
#   draw-note-skins.sh CONVERT OUT
set -eu
CONVERT="$1"; OUT="$2"
TANGO=/usr/share/icons/Tango/32x32
# icon SKIN N TANGO-NAME FALLBACK-COLOUR
icon() {
  local target="$OUT/$1/icon$2.bmp"
  if [ -f "$TANGO/$3.png" ]; then
    "$CONVERT" "$TANGO/$3.png" -background white -flatten -type truecolor "bmp3:$target"
  else
    "$CONVERT" -size 32x32 xc:white -fill "$4" -draw "circle 16,16 16,3" -type truecolor "bmp3:$target"
  fi
}
mkdir -p "$OUT/NoteSkin0" "$OUT/NoteSkin1"

# "Paper": warm yellow paper with faint ruled lines.
icon NoteSkin0 0 emblems/emblem-important "#CC0000"
icon NoteSkin0 1 emblems/emblem-favorite "#EDD400"
icon NoteSkin0 2 status/dialog-information "#3465A4"
icon NoteSkin0 3 apps/office-calendar "#73D216"
"$CONVERT" -seed 7 -size 256x256 "plasma:#FFF6B0-#FCEB8C" -blur 0x3 \
  -fill none -stroke "#E8D27A" -strokewidth 1 \
  -draw "line 0,31 256,31 line 0,63 256,63 line 0,95 256,95 line 0,127 256,127 line 0,159 256,159 line 0,191 256,191 line 0,223 256,223 line 0,255 256,255" \
  -quality 90 "$OUT/NoteSkin0/textbg.jpg"
"$CONVERT" -size 256x24 "gradient:#F4D75E-#E9C440" -quality 90 "$OUT/NoteSkin0/titlebg.jpg"

# "Slate": cool blue-grey with a soft light from the top.
icon NoteSkin1 0 status/dialog-warning "#F57900"
icon NoteSkin1 1 apps/internet-mail "#3465A4"
icon NoteSkin1 2 actions/bookmark-new "#75507B"
icon NoteSkin1 3 emblems/emblem-photos "#4E9A06"
"$CONVERT" -size 256x256 "gradient:#E4ECF4-#C3D2E2" -quality 90 "$OUT/NoteSkin1/textbg.jpg"
"$CONVERT" -size 256x24 "gradient:#7D9AB8-#5B7896" -quality 90 "$OUT/NoteSkin1/titlebg.jpg"
