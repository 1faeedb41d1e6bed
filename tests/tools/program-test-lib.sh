# Helpers of the scripts that check the program Dekorama from outside, in
# a Wine desktop of their own with a taskbar, through dk_tray_post.
# Sourced by them; begin_program_test sets up the run:
#   . "$(dirname "$0")/../tools/program-test-lib.sh"
#   begin_program_test dkname "$1" "$2"      # Dekorama.exe dk_tray_post.exe
# KEY_DELAY (ms between keys, 50 by default) may be set before the keys.
# Each run has its own desktop, $DESKTOP: a desktop closed by an earlier
# run can linger in the Wine session for a moment, and a program started
# on it then draws on an X window that is gone. The program names its
# data files after the desktop ("$DESKTOP"_Dekorama.conf).

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
check() { if [ "$2" = "$3" ]; then echo "ok: $1"; else fail "$1: expected '$3', got '$2'"; fi; }
winpath() { winepath -w "$1" 2>/dev/null | tr -d '\r'; }
unixpath() { winepath -u "$1" 2>/dev/null | tr -d '\r'; }
post() { wine "$POST" "desktop=$DESKTOP" "$@" 2>/dev/null </dev/null | tr -d '\r'; }
value_of() { sed -n "s/^$1: //p" | head -1; }
desk() { xdotool search --name "^$DESKTOP - Wine desktop\$" "$@" 2>/dev/null; }
# Under Wine the release of a key that closed a window (a box answered, an
# editor ended) may not reach the program: the key stays down for it, and
# its next box would take it as its answer the moment it opens. Every key
# is released once more after its press.
keys() {
  desk windowfocus --sync key --delay "${KEY_DELAY:-50}" "$@"
  sleep 0.3
  desk windowfocus --sync keyup "$@" >/dev/null 2>&1
}
# The value of a setting in the configuration file.
setting() { sed -n "s/.*<$2 value=\"\([^\"]*\)\".*/\1/p" "$1" | head -1; }
running() { post windows | grep -q '|DK_ROOT$'; }
# The desktop's wallpaper as the registry holds it.
wallpaper() {
  wine reg query 'HKCU\Control Panel\Desktop' /v Wallpaper 2>/dev/null </dev/null | tr -d '\r' |
    sed -n 's/^ *Wallpaper *REG_SZ *//p'
}
# Waits up to the given seconds until the wallpaper differs from $2, and
# prints it.
await_wallpaper() {  # seconds, value before
  local i now
  for i in $(seq 1 $(($1 * 2))); do
    now=$(wallpaper)
    [ -n "$now" ] && [ "$now" != "$2" ] && { echo "$now"; return 0; }
    sleep 0.5
  done
  return 1
}

# A 24-bit bitmap of one colour.
bitmap() {  # file, size (WxH), colour (r,g,b)
  convert -size "$2" "xc:rgb($3)" -type truecolor "bmp3:$1"
}
# A configuration file that checks for no updates, with further entries.
config_file() {  # file, entries (one a line)
  local file="$1"; shift
  {
    printf "<?xml version='1.0' encoding='Windows-1251'?>\n\n<application-config>\n"
    printf '<uint-checkForUpdates value="0"/>\n'
    printf '%s\n' "$@"
    printf '</application-config>\n'
  } >"$file"
}
# A themes file with the one theme "Colours" holding the pictures.
themes_file() {  # file, pictures
  local file="$1" picture; shift
  {
    printf "<?xml version='1.0' encoding='Windows-1251'?>\n\n<d-korama>\n"
    printf '<theme0><title>Colours</title><use value="1"/><f-sync value="0"/>'
    printf '<f-sync-folder></f-sync-folder><resampling-style value="2"/><weight value="100"/><files>\n'
    for picture in "$@"; do printf '%s\n' "$(winpath "$picture")"; done
    printf '</files></theme0>\n</d-korama>\n'
  } >"$file"
}

# Starts the program in the background on a user-data folder.
launch() {  # data folder, further options
  local data="$1"; shift
  wine explorer "/desktop=$DESKTOP,1024x768" "$EXE" "/ul=$(winpath "$data")\\" "$@" \
    >>"$WORK/wine.log" 2>&1 </dev/null &
}

# The themes window's title begins like the program's boxes: it is left
# out of the list unless the pattern asks for it.
themes_filter() {
  case "$1" in *"Wallpapers list"*) cat ;; *) grep -v "Wallpapers list$" ;; esac
}
# Waits until a visible dialog whose title matches (a basic pattern) is
# there (1) or is not (0), up to the given number of looks (0.3 s apart;
# 50 by default).
await_box() {  # title pattern, 1|0, [looks]
  local i
  for i in $(seq 1 "${3:-50}"); do
    if post windows | themes_filter "$1" | grep -q "|#32770|1|$1"; then [ "$2" = 1 ] && return 0
    else [ "$2" = 0 ] && return 0; fi
    sleep 0.3
  done
  return 1
}
# Prints the line of "post windows" for the visible dialog whose title
# matches once it is shown, up to the given number of looks (0.3 s apart;
# 60 by default); nothing, and 1, when none came.
find_box() {  # title pattern, [looks]
  local i line
  for i in $(seq 1 "${2:-60}"); do
    line=$(post windows | themes_filter "$1" | grep "|#32770|1|$1" | head -1)
    [ -n "$line" ] && { echo "$line"; return 0; }
    sleep 0.3
  done
  return 1
}
# Answers the program's box whose title matches once it is shown: with the
# key, and while the box stays open (a key that reaches the desktop while
# the box is shown but not yet active goes to another window) with a
# press of its button by a message, twice at most (OK 1, Yes 6,
# No 7; in a question of the program's own message window Yes is 1 and
# No 2). 0 when the box closed, 1 when it stayed, 2 when none was shown.
answer_box() {  # title pattern, key, button id
  local line try title
  line=$(find_box "$1") || return 2
  title=${line##*|}
  for try in 1 2 3; do
    sleep 0.5
    if [ $try = 1 ]; then keys "$2"; else post --title "$title" command "$3" >/dev/null; fi
    await_box "$title\$" 0 15 && return 0
    echo "   ('$title' is still open after '$2': try $try)"
  done
  return 1
}
# Exits through the tray command, its question answered Yes; 1 when the
# question was not answered.
exit_program() {
  local answered=0
  post command 32772 >/dev/null
  answer_box "Dekorama\$" y 6 || answered=1
  post gone 20 >/dev/null
  return $answered
}
# An open themes window (a start with an empty collection opens it) is
# closed with its OK button, so that no question is kept behind it.
close_themes() {
  await_box "Dekorama - Wallpapers list$" 1 10 || return 0
  post --title "Dekorama - Wallpapers list" command 1 >/dev/null
  await_box "Dekorama - Wallpapers list$" 0 || fail "the themes window did not close"
}

# A copy left running would keep its files and the wallpaper: it is asked
# to exit, else its Wine session ends.
finish_program_test() {
  if running; then exit_program >/dev/null; running && wineserver -k; fi
  # The desktop stays open after the program; it is closed, so that the
  # later tests' desktops are not covered by it.
  desk windowkill
  wine reg delete "$(desktop_key)" /f >/dev/null 2>&1 </dev/null
  # What Wine said (a crash's backtrace among it) tells why a check failed.
  [ $failures = 0 ] || { echo "--- wine output:"; tail -40 "$WORK/wine.log" 2>/dev/null; }
  rm -rf "$WORK"
}
# The registry key that gives a Wine desktop of that name its taskbar.
desktop_key() { echo "HKCU\\Software\\Wine\\Explorer\\Desktops\\$DESKTOP"; }
# Where the screenshots of a run of this Dekorama.exe go: beside its folder
# (the build's program folder, or the build's own folder of the program),
# never inside it, so that the program folder keeps only what a user gets.
screenshot_folder() {  # Dekorama.exe
  printf '%s/test-screenshots' "$(dirname "$(dirname "$(realpath "$1")")")"
}
begin_program_test() {  # name of the work folder and desktop, Dekorama.exe, dk_tray_post.exe
  EXE=$(realpath "$2")
  POST=$(realpath "$3")
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  SHOTS=$(screenshot_folder "$EXE")
  mkdir -p "$SHOTS"
  DESKTOP="$1$$"
  # Test tools built beside the program write language files of their own
  # there; each would count as one more language at a first start.
  rm -f "$(dirname "$EXE")"/dk_*.lng
  trap finish_program_test EXIT
  # What an earlier program test of this Wine session left in the
  # program's registry key (window placements, column widths, the last
  # configuration file) is not this test's: each starts without it.
  wine reg delete 'HKCU\SOFTWARE\Quillbeam\Dekorama' /f >/dev/null 2>&1 </dev/null
  wine reg add "$(desktop_key)" /v EnableShell /t REG_DWORD /d 1 /f >/dev/null 2>&1 </dev/null
}
# The last line of a run and its exit status.
end_program_test() {
  echo "screenshots: $SHOTS"
  [ $failures = 0 ] && echo "all checks passed" || echo "$failures check(s) failed"
  exit $failures
}
