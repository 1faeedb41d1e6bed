#!/bin/bash
# Checks the desktop notes of the program Dekorama from outside, in Wine's
# "shell" desktop: a new note typed and saved with Ctrl+S lands in
# "Notes\note_0001.xml" with its fifteen entries in order; after an exit
# and a restart the tray command of note 0 opens it with its text.
#   tests/notes/notes-program-test.sh Dekorama.exe dk_tray_post.exe
set -u
EXE=$(realpath "$1")
POST=$(realpath "$2")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/dknotes.XXXXXX")
SHOTS="$(dirname "$EXE")/test-screenshots"
mkdir -p "$SHOTS"
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
check() { if [ "$2" = "$3" ]; then echo "ok: $1"; else fail "$1: expected '$3', got '$2'"; fi; }
winpath() { winepath -w "$1" 2>/dev/null | tr -d '\r'; }
post() { wine "$POST" desktop=shell "$@" 2>/dev/null </dev/null | tr -d '\r'; }
desk() { xdotool search --name "shell - Wine desktop" "$@" 2>/dev/null; }
keys() { desk windowfocus --sync key --delay 60 "$@"; }
typed() { desk windowfocus --sync type --delay 60 "$1"; }
running() { post windows | grep -q '|DK_ROOT$'; }
# Waits until a visible window with that caption exists: 1 when it does.
shown() {
  for i in $(seq 1 40); do
    post windows | grep -q "|1|$1\$" && { echo 1; return; }
    sleep 0.3
  done
  echo 0
}
exit_program() {
  post command 32772 >/dev/null
  sleep 2
  keys y
  post gone 15 >/dev/null
}
finish() {
  if running; then exit_program; running && wineserver -k; fi
  desk windowkill
  rm -rf "$WORK"
}
trap finish EXIT
running && { echo "a copy of the program was left running: ending the Wine session"; wineserver -k; sleep 2; }

DATA="$WORK/data"
mkdir -p "$DATA"
convert -size 320x240 'xc:rgb(200,30,30)' -type truecolor "bmp3:$DATA/red.bmp"
cat >"$DATA/shell_Dekorama.conf" <<'CONF'
<?xml version='1.0' encoding='Windows-1251'?>

<application-config>
<uint-checkForUpdates value="0"/>
<dkrm-changePeriodically value="0"/>
</application-config>
CONF
{
  printf "<?xml version='1.0' encoding='Windows-1251'?>\n\n<d-korama>\n"
  printf '<theme0><title>Colours</title><use value="1"/><f-sync value="0"/>'
  printf '<f-sync-folder></f-sync-folder><resampling-style value="2"/><weight value="100"/><files>\n'
  printf '%s\n' "$(winpath "$DATA/red.bmp")"
  printf '</files></theme0>\n</d-korama>\n'
} >"$DATA/shell_dkorama.xml"
start() {
  wine explorer /desktop=shell,1024x768 "$EXE" "/ul=$(winpath "$DATA")\\" \
    >>"$WORK/wine.log" 2>&1 </dev/null &
  post wait=60 window >/dev/null
  sleep 2
}

echo "== a new note"
start
post command 32947 >/dev/null
check "the new note opens" "$(shown 'New desktop note')" 1
sleep 1
typed "Buy milk"
keys Tab
typed "Groceries"
import -window root "$SHOTS/notes-new.png" 2>/dev/null
keys ctrl+s
sleep 2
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
keys Escape
sleep 1
check "Escape closes it" "$(post windows | grep -c '|1|Edit desktop note$')" 0
cp "$NOTE" "$WORK/before.xml"
post command 15024 >/dev/null
shown 'Edit desktop note' >/dev/null
keys Escape
sleep 1
cmp -s "$NOTE" "$WORK/before.xml" && echo "ok: the file is unchanged after Escape" ||
  fail "Escape changed the file"
exit_program

echo "screenshots: $SHOTS"
[ $failures = 0 ] && echo "all checks passed" || echo "$failures check(s) failed"
exit $failures
