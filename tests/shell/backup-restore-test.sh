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
# Everything below the work folder but the data folder and the test's own
# log, and the places the refused members would name.
outside() {
  find "$WORK" -path "$DATA" -prune -o ! -name wine.log -print | sort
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
# The refused members are told of once, before the settings are read.
answer_box "Dekorama: Restore settings\$" Return 1 || fail "no box told of the refused members"
post wait=60 window >/dev/null || fail "the restored instance's tray window did not come"
check "a good member arrives byte for byte" \
  "$(cmp "$DATA/Notes/restored.txt" <(unzip -p "$ARCHIVE" Notes/restored.txt) && echo same)" same
check "nothing was written outside the data folder" "$(outside)" "$before"
check "no refused member in the data folder" "$(ls "$DATA" | grep -c -E '^(a|a\.txt|x|evil\.txt)$')" 0
exit_program || fail "the restored instance's exit question was not answered"
check "the archived settings were loaded" \
  "$(setting "$DATA/${DESKTOP}_Dekorama.conf" dkrm-changePeriodMin)" 45


echo "== restore of large, many and damaged members"
# The peak resident memory (kB) of the program's process while it runs,
# kept in a file by a poller in the background.
# The program's own process: its first argument the program, its data
# folder this test's.
program_pid() { pgrep -n -f "^[^ ]*Dekorama\.exe .*$(basename "$WORK")"; }
watch_memory() {  # file
  local pid="" peak=0 now i
  for i in $(seq 1 600); do
    [ -n "$pid" ] || pid=$(program_pid)
    if [ -n "$pid" ]; then
      now=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$pid/status" 2>/dev/null)
      [ -z "$now" ] && break
      [ "$now" -gt "$peak" ] && peak=$now && echo "$peak" >"$1"
    fi
    sleep 0.2
  done
}
temporaries() { find "$DATA" -name '~dk*' | wc -l; }
# Restores the archive at start and waits for the tray window, answering
# the box that tells of members not restored when one is expected; the
# seconds it took and the peak memory in MB.
restore_once() {  # archive, box expected (1|0)
  rm -f "$WORK/peak"
  local start=$SECONDS
  watch_memory "$WORK/peak" &
  local watcher=$!
  launch "$DATA" "-restore=$(winpath "$1")"
  if [ "$2" = 1 ]; then
    answer_box "Dekorama: Restore settings\$" Return 1 ||
      fail "no box told of the members not restored"
  fi
  post wait=120 window >/dev/null || fail "the tray window did not come after restoring $(basename "$1")"
  RESTORE_SECONDS=$((SECONDS - start))
  exit_program || fail "the exit question after restoring $(basename "$1") was not answered"
  wait $watcher
  # The next start must not meet this instance still ending.
  local i
  for i in $(seq 1 100); do [ -z "$(program_pid)" ] && break; sleep 0.3; done
  RESTORE_PEAK_MB=$(( $(cat "$WORK/peak" 2>/dev/null || echo 0) / 1024 ))
}
python3 - "$WORK" <<'PY'
import sys, zipfile, struct
work = sys.argv[1]
# 1 GB of settings-like text, streamed into the archive (it deflates small).
line = b"<note-line value=\"restored from a backup of the settings\"/>\r\n"
block = line * (16384 // len(line))
with zipfile.ZipFile(work + "/big.dkb", "w", zipfile.ZIP_DEFLATED, compresslevel=1) as z:
    z.writestr("small.conf", "small\n")
    with z.open("big.dat", "w") as out:
        left = 1000000000
        while left > 0:
            piece = block[:min(len(block), left)]
            out.write(piece)
            left -= len(piece)
with zipfile.ZipFile(work + "/many.dkb", "w", zipfile.ZIP_DEFLATED) as z:
    for i in range(10000):
        z.writestr("Many%d/n%d.txt" % (i % 100, i), "note %d\n" % i)
# A 4 MB member whose data reads back with another CRC than both headers
# state: found only once it has been written to its temporary.
with zipfile.ZipFile(work + "/crc.dkb", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("first.conf", "first restored\n")
    z.writestr("damaged.dat", bytes(range(256)) * 16384)
    z.writestr("last.conf", "last restored\n")
data = bytearray(open(work + "/crc.dkb", "rb").read())
with zipfile.ZipFile(work + "/crc.dkb") as z:
    info, pos = z.getinfo("damaged.dat"), z.start_dir
data[info.header_offset + 14] ^= 1
while data[pos:pos + 4] == b"PK\x01\x02":
    length, extra, comment = struct.unpack("<HHH", data[pos + 28:pos + 34])
    if data[pos + 46:pos + 46 + length] == b"damaged.dat":
        data[pos + 16] ^= 1
    pos += 46 + length + extra + comment
open(work + "/crc.dkb", "wb").write(bytes(data))
PY
printf 'old damaged\n' >"$DATA/damaged.dat"
restore_once "$WORK/big.dkb" 0
echo "   1 GB member: ${RESTORE_SECONDS} s, peak ${RESTORE_PEAK_MB} MB"
check "the 1 GB member arrives whole" "$(stat -c %s "$DATA/big.dat" 2>/dev/null)" 1000000000
[ "$RESTORE_PEAK_MB" -gt 0 ] && [ "$RESTORE_PEAK_MB" -lt 100 ] && echo "ok: memory stayed under 100 MB" ||
  fail "memory while restoring 1 GB: ${RESTORE_PEAK_MB} MB"
rm -f "$DATA/big.dat"
check "no temporary after the 1 GB member" "$(temporaries)" 0
restore_once "$WORK/many.dkb" 0
echo "   10000 members: ${RESTORE_SECONDS} s, peak ${RESTORE_PEAK_MB} MB"
check "10000 members arrive" "$(find "$DATA" -path "$DATA/Many*" -name 'n*.txt' | wc -l)" 10000
check "no temporary after 10000 members" "$(temporaries)" 0
rm -rf "$DATA"/Many*
restore_once "$WORK/crc.dkb" 1
check "the damaged member leaves the old file" "$(cat "$DATA/damaged.dat")" "old damaged"
check "the members around it arrive" "$(cat "$DATA/first.conf" "$DATA/last.conf")" "first restored
last restored"
check "no temporary after the damaged member" "$(temporaries)" 0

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

echo "== start without a connection to the display"
# Every connection the X server allows is taken; the program cannot make
# its window: it says so and ends, without a fault.
mkdir -p "$WORK/nodisplay"
ND_RUN="$(winpath "$EXE") /ul=$(winpath "$WORK/nodisplay")\\ & echo %ERRORLEVEL% > $(winpath "$WORK/nodisplay.rc")"
python3 - "$WORK/held" <<'PY' &
import os, socket, sys, time
path = "/tmp/.X11-unix/X" + os.environ["DISPLAY"].split(":")[1].split(".")[0]
held = []
while True:
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        s.connect(path)
        s.sendall(b"l\0\x0b\0\0\0\0\0\0\0\0\0")
        s.settimeout(5)
        reply = s.recv(8)
    except OSError:
        break
    if not reply or reply[0] != 1:
        break
    held.append(s)
open(sys.argv[1], "w").write(str(len(held)))
time.sleep(120)
PY
FLOOD=$!
for i in $(seq 1 100); do [ -s "$WORK/held" ] && break; sleep 0.2; done
# On a desktop of its own: the desktop's manager, started without a display,
# serves every later program on its desktop with no windows at all, and the
# session's default desktop is what the other tests' programs use. explorer
# does not pass the exit code on; cmd writes it.
timeout 90 wine explorer "/desktop=${DESKTOP}nodisplay,640x480" cmd /c "$ND_RUN" \
  >"$WORK/nodisplay.log" 2>&1 </dev/null
for i in $(seq 1 50); do [ -s "$WORK/nodisplay.rc" ] && break; sleep 0.1; done
kill $FLOOD 2>/dev/null
wait $FLOOD 2>/dev/null
check "the program ends without a fault" "$(tr -dc '0-9' <"$WORK/nodisplay.rc" 2>/dev/null)" 0
check "it says why" "$(grep -c "can.t start: its window could not be created" "$WORK/nodisplay.log")" 1
# The session's default desktop still makes windows for the next program.
if wine "$POST" show-window "after the display came back" 0 >/dev/null 2>&1 </dev/null; then
  echo "ok: a window can be made on the default desktop afterwards"
else
  fail "the default desktop makes no windows after the start without a display"
fi

end_program_test
