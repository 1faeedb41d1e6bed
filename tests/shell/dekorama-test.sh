#!/bin/bash
# Checks the program Dekorama from outside, in Wine's "shell" desktop (the
# one with a taskbar), in the build's Wine session: one copy per user, the
# hidden tray window published as "MainWindow", its icon in the taskbar,
# the About box, Exit with its question, the settings saved, "-wait", and
# the first start's Startup shortcut.
#   tests/shell/dekorama-test.sh Dekorama.exe dk_tray_post.exe
set -u
EXE=$(realpath "$1")
POST=$(realpath "$2")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/dkprogram.XXXXXX")
SHOTS="$(dirname "$EXE")/test-screenshots"
mkdir -p "$SHOTS"
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
check() { if [ "$2" = "$3" ]; then echo "ok: $1"; else fail "$1: expected '$3', got '$2'"; fi; }
winpath() { winepath -w "$1" 2>/dev/null | tr -d '\r'; }
post() { wine "$POST" desktop=shell "$@" 2>/dev/null </dev/null | tr -d '\r'; }
value_of() { sed -n "s/^$1: //p" | head -1; }
keys() { xdotool search --name "shell - Wine desktop" windowfocus --sync key --delay 50 "$@" 2>/dev/null; }
# The value of a setting in the configuration file.
setting() { sed -n "s/.*<$2 value=\"\([^\"]*\)\".*/\1/p" "$1" | head -1; }

running() { post windows | grep -q '|DK_ROOT$'; }
# A copy left running (by this run or an earlier one) would make every
# later start a second copy: it is asked to exit, else its Wine session ends.
finish() {
  if running; then
    post command 32772 >/dev/null
    sleep 2
    keys y
    sleep 3
    running && wineserver -k
  fi
  # The desktop stays open after the program; it is closed, so that the
  # later tests' desktops are not covered by it.
  xdotool search --name "shell - Wine desktop" windowkill 2>/dev/null
  # What Wine said (a crash's backtrace among it) tells why a check failed.
  [ $failures = 0 ] || { echo "--- wine output:"; tail -40 "$WORK/wine.log"; }
  rm -rf "$WORK"
}
trap finish EXIT
running && { echo "a copy of the program was left running: ending the Wine session"; wineserver -k; sleep 2; }

# A user-data folder with settings and two pictures; data files inside
# the "shell" desktop carry "shell_".
make_data() {
  local data="$1"
  mkdir -p "$data"
  convert -size 320x240 'xc:rgb(200,30,30)' -type truecolor "bmp3:$data/red.bmp"
  convert -size 320x240 'xc:rgb(20,160,40)' -type truecolor "bmp3:$data/green.bmp"
  cat >"$data/shell_Dekorama.conf" <<'CONF'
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
    printf '%s\n%s\n' "$(winpath "$data/red.bmp")" "$(winpath "$data/green.bmp")"
    printf '</files></theme0>\n</d-korama>\n'
  } >"$data/shell_dkorama.xml"
}

start() {  # data folder, further options
  local data="$1"; shift
  wine explorer /desktop=shell,1024x768 "$EXE" "/ul=$(winpath "$data")\\" "$@" \
    >>"$WORK/wine.log" 2>&1 </dev/null &
}

# The themes window's title begins like the program's boxes: it is left
# out of the list unless the pattern asks for it.
themes_filter() {
  case "$1" in *"Wallpapers list"*) cat ;; *) grep -v "Wallpapers list$" ;; esac
}
# Waits until a visible dialog whose title matches is there (1) or is not
# (0), up to the given number of looks (0.3 s apart; 50 by default).
await_box() {  # title pattern, 1|0, [looks]
  local i
  for i in $(seq 1 "${3:-50}"); do
    if post windows | themes_filter "$1" | grep -q "|#32770|1|$1"; then [ "$2" = 1 ] && return 0
    else [ "$2" = 0 ] && return 0; fi
    sleep 0.3
  done
  return 1
}
# An open themes window (a start with an empty collection opens it) is
# closed with its OK button, so that no question is kept behind it.
close_themes() {
  await_box "Dekorama - Wallpapers list$" 1 10 || return 0
  post --title "Dekorama - Wallpapers list" command 1 >/dev/null
  await_box "Dekorama - Wallpapers list$" 0 || fail "the themes window did not close"
}
# Exits through the tray command; the question (a box titled with the
# program's name) is answered with the key once it is shown. A key that
# reaches the desktop while the box is shown but not yet active goes to
# another window, so a box still open after the key is given it again,
# and last its button is pressed by a message (Yes 6, No 7).
exit_with() {
  post command 32772 >/dev/null
  await_box "Dekorama$" 1 || { fail "the exit question did not show"; return; }
  local try button=7
  [ "$1" = y ] && button=6
  for try in 1 2 3; do
    sleep 0.5
    if [ $try = 3 ]; then post --title Dekorama command $button >/dev/null; else keys "$1"; fi
    await_box "Dekorama$" 0 15 && return
    echo "   (the question is still open after '$1': try $try)"
  done
  fail "the exit question stayed after '$1'"
  import -window root "$SHOTS/dekorama-exit-$1.png" 2>/dev/null
  post windows | grep '|1|'
}

DATA="$WORK/data"
make_data "$DATA"
# The Startup shortcut, wherever the prefix keeps the user's Startup folder.
shortcut() { find "$WINEPREFIX/drive_c/users" -iname 'Dekorama.lnk' 2>/dev/null | head -1; }

echo "== beside the program"
[ -f "$(dirname "$EXE")/clocktempl.wpt" ] && echo "ok: the clock pages' template lies beside it" ||
  fail "no clocktempl.wpt beside the program"
# The controls' dialogs (information window, URL entry, options, choice).
dialogs=$(x86_64-w64-mingw32-windres -i "$EXE" -O rc 2>/dev/null | grep -cE '^(182|250|260|263) DIALOG')
check "the controls' dialogs are in the program" "$dialogs" 4

echo "== start"
start "$DATA"
post wait=60 window >"$WORK/window.txt"
check "the tray window is published" "$(grep -c '^window:' "$WORK/window.txt")" 1
check "the tray window is the About box" "$(value_of title <"$WORK/window.txt")" "About"
check "the tray window is hidden" "$(value_of visible <"$WORK/window.txt")" 0
handle=$(value_of window <"$WORK/window.txt")
reg=$(wine reg query 'HKCU\SOFTWARE\Quillbeam\Dekorama' /v MainWindow 2>/dev/null </dev/null |
  tr -d '\r' | sed -n 's/.*REG_DWORD *0x\([0-9a-fA-F]*\).*/\1/p')
check "\"MainWindow\" names it" "$((16#${reg:-0}))" "$handle"
post windows >"$WORK/windows.txt"
check "DK_ROOT exists hidden" "$(grep -c '|0|DK_ROOT$' "$WORK/windows.txt")" 1
sleep 3
import -window root "$SHOTS/dekorama-taskbar.png" 2>/dev/null
icon=$(python3 - "$SHOTS/dekorama-taskbar.png" <<'PY'
import subprocess, sys
# Pixels of the icon's own colour in the bottom 40 rows (the taskbar).
out = subprocess.run(["convert", sys.argv[1], "-crop", "1024x40+0+728", "+repage", "txt:-"],
                     capture_output=True, text=True).stdout
print(sum(1 for line in out.splitlines() if "#00B4A0" in line.upper()))
PY
)
[ "${icon:-0}" -ge 20 ] && echo "ok: the icon shows in the taskbar ($icon pixels)" ||
  fail "the icon's colour is not in the taskbar ($icon pixels)"

echo "== a second copy"
start "$DATA"
# The first copy answers by opening its themes window.
notice=0
for i in $(seq 1 40); do
  post windows | grep -q '|#32770|1|Dekorama - Wallpapers list$' && { notice=1; break; }
  sleep 0.3
done
check "the first copy opens its themes window" "$notice" 1
# Closed again with its Cancel button, so that later questions are not
# kept behind it.
close_themes
sleep 4
post windows >"$WORK/windows.txt"
check "the second copy ended, one tray window stays" "$(grep -c '|#32770|0|About$' "$WORK/windows.txt")" 1
check "one root window" "$(grep -c '|DK_ROOT$' "$WORK/windows.txt")" 1

echo "== About"
post command 32915 >/dev/null
sleep 2
check "the About box shows" "$(post window | value_of visible)" 1
import -window root "$SHOTS/dekorama-about.png" 2>/dev/null
keys Escape

echo "== -wait=YES does not wait, -wait=yes does"
start "$DATA" -wait=YES
sleep 6
check "-wait=YES ended at once" "$(post windows | grep -c '|#32770|[01]|About$')" 1
start "$DATA" -wait=yes
sleep 5
# The themes window that -wait=YES brought up is closed before the exit.
close_themes

echo "== Exit"
exit_with n
check "No keeps the program" "$(post window | grep -c '^window:')" 1
exit_with y
post gone 30 >/dev/null && echo "ok: Yes ends the program" || fail "the program is still running"
check "the first copy saved its start count" "$(setting "$DATA/shell_Dekorama.conf" uint-appStarts)" 1
# The waiting copy takes over once the first has gone.
post wait=30 window >"$WORK/window2.txt"
handle2=$(value_of window <"$WORK/window2.txt")
[ -n "$handle2" ] && [ "$handle2" != "$handle" ] && echo "ok: -wait=yes started after the first ended" ||
  fail "-wait=yes did not take over ($handle2)"
exit_with y
post gone 30 >/dev/null && echo "ok: the waiting copy ends too" || fail "the waiting copy is still running"
check "the start count saved at exit" "$(setting "$DATA/shell_Dekorama.conf" uint-appStarts)" 2
# A copy still running would make the first start below a second copy.
running && { fail "a copy still runs before the first start"; exit $failures; }

echo "== first start"
FRESH="$WORK/fresh"
mkdir -p "$FRESH"
rm -f "$(shortcut)"
start "$FRESH"
# The first start opens the preferences before the tray window exists;
# in this build a notice box stands for them, closed with its button.
await_box "Dekorama" 1 || fail "the first start showed no preferences notice"
for try in 1 2 3; do
  sleep 0.5
  keys Return
  await_box "Dekorama" 0 15 && break
done
post wait=60 window >/dev/null
close_themes
[ -n "$(shortcut)" ] && echo "ok: the first start made the Startup shortcut" ||
  fail "no Startup shortcut after the first start"
exit_with y
post gone 15 >/dev/null
rm -f "$(shortcut)"
start "$FRESH"
post wait=60 window >/dev/null
sleep 2
close_themes
[ -n "$(shortcut)" ] && fail "a later start made the shortcut again" ||
  echo "ok: only the first start makes the shortcut"
exit_with y
post gone 15 >/dev/null

echo "screenshots: $SHOTS"
[ $failures = 0 ] && echo "all checks passed" || echo "$failures check(s) failed"
exit $failures
