#!/bin/bash
# Checks the desktop notes of the program Dekorama from outside, in a Wine
# desktop with a taskbar: a new note typed and saved with Ctrl+S lands in
# "Notes\note_0001.xml" with its fifteen entries in order; after an exit
# and a restart the tray command of note 0 opens it with its text.
#   tests/notes/notes-program-test.sh Dekorama.exe dk_tray_post.exe
set -u
. "$(dirname "$0")/../tools/program-test-lib.sh"
begin_program_test dknotes "$1" "$2"
KEY_DELAY=60
typed() { desk windowfocus --sync type --delay "$KEY_DELAY" "$1"; }
# Waits until a visible window with that caption exists: 1 when it does.
shown() {
  for i in $(seq 1 40); do
    post windows | grep -q "|1|$1\$" && { echo 1; return; }
    sleep 0.3
  done
  echo 0
}
# Waits until the window with that caption is the active one, so that keys
# typed now reach it (a window shown is not yet active): 1 when it is.
active() {
  for i in $(seq 1 40); do
    post foreground | grep -q "|1|$1\$" && { echo 1; return; }
    sleep 0.3
  done
  echo 0
}
# Gives a visible window with that caption the key until it closes: a key
# that reaches the desktop before the window is active goes elsewhere.
close_with() {  # caption, key
  local try i
  for try in 1 2 3 4; do
    active "$1" >/dev/null
    keys "$2"
    for i in $(seq 1 10); do
      post windows | grep -q "|1|$1\$" || return 0
      sleep 0.3
    done
    echo "   ('$1' is still open after '$2': try $try)"
  done
  return 1
}

DATA="$WORK/data"
mkdir -p "$DATA"
bitmap "$DATA/red.bmp" 320x240 200,30,30
config_file "$DATA/${DESKTOP}_Dekorama.conf" '<dkrm-changePeriodically value="0"/>'
themes_file "$DATA/${DESKTOP}_dkorama.xml" "$DATA/red.bmp"
start() {
  launch "$DATA"
  post wait=60 window >/dev/null
  sleep 2
}

echo "== a new note"
start
post command 32947 >/dev/null
check "the new note opens" "$(shown 'New desktop note')" 1
check "the new note is active" "$(active 'New desktop note')" 1
typed "Buy milk"
keys Tab
typed "Groceries"
import -window root "$SHOTS/notes-new.png" 2>/dev/null
close_with 'New desktop note' ctrl+s
NOTE="$DATA/Notes/note_0001.xml"
[ -f "$NOTE" ] && echo "ok: Ctrl+S wrote Notes\\note_0001.xml" || fail "no note file after Ctrl+S"
names=$(sed -n 's/^<\([A-Za-z]*\)[ >].*/\1/p' "$NOTE" 2>/dev/null | grep -v desktop-note | tr '\n' ' ')
check "the fifteen entries in order" "$names" \
  "icon mode left top right bottom tcolor bcolor cIcon cFont cBg tileBg opacity title text "
check "the title" "$(sed -n 's/^<title>\(.*\)<\/title>$/\1/p' "$NOTE")" "Groceries"
check "the text" "$(sed -n 's/^<text>\(.*\)<\/text>$/\1/p' "$NOTE")" "Buy milk"
check "the window is closed" "$(post windows | grep -c '|1|New desktop note$')" 0

echo "== after a restart"
exit_program
start
post command 15024 >/dev/null
check "note 0 opens from its tray command" "$(shown 'Edit desktop note')" 1
import -window root "$SHOTS/notes-reopened.png" 2>/dev/null
close_with 'Edit desktop note' Escape
check "Escape closes it" "$(post windows | grep -c '|1|Edit desktop note$')" 0
cp "$NOTE" "$WORK/before.xml"
post command 15024 >/dev/null
shown 'Edit desktop note' >/dev/null
close_with 'Edit desktop note' Escape
cmp -s "$NOTE" "$WORK/before.xml" && echo "ok: the file is unchanged after Escape" ||
  fail "Escape changed the file"
exit_program

end_program_test
