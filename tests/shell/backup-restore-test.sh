#!/bin/bash
# Checks from outside, in a Wine desktop with a taskbar, that a settings
# archive given with "-wait=yes -restore=" is unpacked by a new instance
# once the running one has ended (its settings loaded, no member written
# outside the data folder), that the update check at start asks the
# stand-in server and offers the newer release, and that a manual check
# shows its progress icon and asks nothing.
#   tests/shell/backup-restore-test.sh Dekorama.exe dk_tray_post.exe
set -u
. "$(dirname "$0")/../tools/program-test-lib.sh"
HERE=$(dirname "$(realpath "$0")")
begin_program_test dkrestore "$1" "$2"
SERVER=""
trap '[ -n "$SERVER" ] && kill $SERVER 2>/dev/null; finish_program_test' EXIT
REGKEY='HKCU\SOFTWARE\Quillbeam\dekorama'
last_check() {
  wine reg query "$REGKEY" /v LastVersionCheck 2>/dev/null </dev/null | tr -d '\r' |
    sed -n 's/^ *LastVersionCheck *REG_SZ *//p'
}
# Everything below the work folder but the data folder, and the places the
# refused members would name.
outside() {
  find "$WORK" -path "$DATA" -prune -o -print | sort
  ls -d /x "$WINEPREFIX/drive_c/x" 2>/dev/null
}

if [ -z "${DK_SKIP_RESTORE:-}" ]; then
echo "== restore at start"
DATA="$WORK/data"
mkdir -p "$DATA" "$WORK/source"
bitmap "$DATA/red.bmp" 320x240 200,30,30
config_file "$DATA/${DESKTOP}_Dekorama.conf" '<dkrm-changePeriodMin value="30"/>' \
  '<dkrm-changePeriodically value="0"/>'
themes_file "$DATA/${DESKTOP}_dkorama.xml" "$DATA/red.bmp"
config_file "$WORK/source/conf" '<dkrm-changePeriodMin value="45"/>' '<dkrm-changePeriodically value="0"/>'
ARCHIVE="$WORK/backup.dkb"
python3 - "$ARCHIVE" "$WORK/source/conf" "${DESKTOP}_Dekorama.conf" <<'PY'
import sys, zipfile
archive, conf, name = sys.argv[1:4]
with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
    z.write(conf, name)
    z.writestr("Notes/restored.txt", "restored note\n" * 50)
    for evil in ["../evil.txt", "..\\x", "C:\\x", "\\x", "a/../../x", "a.txt:s"]:
        z.writestr(zipfile.ZipInfo(evil), "evil")
PY
launch "$DATA"
post wait=60 window >/dev/null || fail "the tray window did not come"
before=$(outside)
launch "$DATA" -wait=yes "-restore=$(winpath "$ARCHIVE")"
sleep 4
check "the new instance waits for the running one" "$(ls "$DATA/Notes" 2>/dev/null)" ""
exit_program || fail "the exit question was not answered"
post wait=60 window >/dev/null || fail "the restored instance's tray window did not come"
check "a good member arrives byte for byte" \
  "$(cmp "$DATA/Notes/restored.txt" <(unzip -p "$ARCHIVE" Notes/restored.txt) && echo same)" same
check "nothing was written outside the data folder" "$(outside)" "$before"
check "no refused member in the data folder" "$(ls "$DATA" | grep -c -E '^(a|a\.txt|x|evil\.txt)$')" 0
exit_program || fail "the restored instance's exit question was not answered"
check "the archived settings were loaded" \
  "$(setting "$DATA/${DESKTOP}_Dekorama.conf" dkrm-changePeriodMin)" 45

fi
echo "== update check at start"
mkdir -p "$WORK/server"
python3 "$HERE/update-server.py" "$WORK/server" &
SERVER=$!
for i in $(seq 1 50); do [ -f "$WORK/server/port" ] && break; sleep 0.1; done
printf '<html>File: dekorama<br>Date: 19.03.05<br>Version: 1.1<br>Size: 4096<br></html>' \
  >"$WORK/server/reply.txt"
UPDATE="$WORK/update"
mkdir -p "$UPDATE"
config_file "$UPDATE/${DESKTOP}_Dekorama.conf" '<dkrm-changePeriodically value="0"/>' \
  "<dkrm-makerSiteUrl>http://127.0.0.1:$(cat "$WORK/server/port")/</dkrm-makerSiteUrl>"
sed -i 's/checkForUpdates value="0"/checkForUpdates value="1"/' "$UPDATE/${DESKTOP}_Dekorama.conf"
bitmap "$UPDATE/red.bmp" 320x240 200,30,30
themes_file "$UPDATE/${DESKTOP}_dkorama.xml" "$UPDATE/red.bmp"
wine reg add "$REGKEY" /v LastVersionCheck /t REG_SZ /d 01.01.20 /f >/dev/null 2>&1 </dev/null
launch "$UPDATE"
post wait=60 window >/dev/null || fail "the tray window did not come"
answer_box "Dekorama\$" y 6 || fail "the question to check was not answered"
if answer_box "Dekorama: Update detected\$" n 7; then echo "ok: \"Update detected\" was shown"
else fail "no \"Update detected\" box"; fi
check "today is the last check" "$(last_check)" "$(date +%d.%m.%y)"
check "one query with the statistics" "$(grep -c ' | dekorama | Dekorama 1.0 | chs=' "$WORK/server/requests.log")" 1

echo "== manual check"
# The same release date, and a server that takes 3 s to answer: the
# progress icon (the program's landscape with a blue badge) shows
# meanwhile.
printf '<html>File: dekorama<br>Date: 18.03.05<br></html>' >"$WORK/server/reply.txt"
echo 3 >"$WORK/server/delay"
post command 32940 >/dev/null
sleep 2
import -window root "$SHOTS/update-check-progress.png" 2>/dev/null
icon=$(convert "$SHOTS/update-check-progress.png" -crop 1024x40+0+728 +repage txt:- 2>/dev/null |
  grep -ci '#2060D0')
[ "${icon:-0}" -ge 6 ] && echo "ok: the progress icon shows in the taskbar ($icon pixels)" ||
  fail "the progress icon's colour is not in the taskbar (${icon:-0} pixels)"
if answer_box "Dekorama\$" Return 1; then echo "ok: the latest-version box was shown"
else fail "no box after the manual check"; fi
check "the manual query is marked" \
  "$(grep -c ' | dekorama | Dekorama 1.0 | (Manual), chs=[0-9]*, strs=[0-9]*$' "$WORK/server/requests.log")" 1
exit_program || fail "the exit question was not answered"
wine reg delete "$REGKEY" /v LastVersionCheck /f >/dev/null 2>&1 </dev/null

end_program_test
