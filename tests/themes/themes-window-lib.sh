# What the themes window's scripts from outside share, beside the program
# scripts' helpers: the window by its title, a wait for a count of it and
# its opening by the tray command once the tray window is there.
. "$(dirname "${BASH_SOURCE[0]}")/../tools/program-test-lib.sh"
TITLE="Dekorama - Wallpapers list"
themes() { post --title "$TITLE" "$@"; }
wait_for_window() {  # count wanted
  for i in $(seq 1 50); do
    [ "$(themes window | value_of count)" = "$1" ] && return 0
    sleep 0.2
  done
  return 1
}
# The tray command opens the window; its list is given time to fill.
open_window() {
  post wait=60 window >/dev/null
  post command 32771 >/dev/null
  wait_for_window 1 || fail "the themes window did not open"
  sleep 2
}
