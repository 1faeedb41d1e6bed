#!/bin/bash
# Runs zone actions through dk_zone.exe and checks what they asked for and
# the day-entries files they wrote.
#   tests/tools/zone-tool-test.sh path/to/dk_zone.exe
set -u
EXE=$1
WORK=$(mktemp -d "${TMPDIR:-/tmp}/dkzone.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
check() { if [ "$2" = "$3" ]; then echo "ok: $1"; else fail "$1: expected '$3', got '$2'"; fi; }
winpath() { winepath -w "$1" 2>/dev/null | tr -d '\r'; }
zone() { wine "$EXE" "$@" 2>/dev/null </dev/null | tr -d '\r'; }

check "a tooltip shows on hover" "$(zone '<TOOLTIP>Hello</TOOLTIP>' --hover)" "hint: Hello"
check "a tooltip alone does nothing on a click" "$(zone '<TOOLTIP>Hello</TOOLTIP>')" ""

DAYS="$WORK/days.txt"
printf 'A other\r\nK first\r\nB keep\r\nK second\r\n' >"$DAYS"
ACTION="USE-NOTE-AS-EDITOR EDIT-FILE:($(winpath "$DAYS")) EDIT-KEY:(K ) TITLE:(Day) REDRAW-AFTER-EDIT"
out=$(zone "$ACTION")
check "the note shows the key's lines" "$(sed -n 's/^note: //p' <<<"$out")" 'Day|first\nsecond'
check "a redraw is asked after the edit" "$(grep -E '^(request|post):' <<<"$out" | tr '\n' ' ')" \
  "request: -2 post: 32834 "
bytes() { od -An -c | tr -s ' \n' ' '; }
check "the entry is one record at the end, every record ended by CR LF" "$(bytes <"$DAYS")" \
  "$(printf 'A other\r\nB keep\r\nK first<br>second\r\n' | bytes)"

cp "$DAYS" "$WORK/before.txt"
out=$(zone "$ACTION" --note=cancel)
cmp -s "$DAYS" "$WORK/before.txt" && echo "ok: a cancelled note leaves the file as it was" \
  || fail "a cancelled note changed the file"
check "no redraw after a cancel" "$(grep -c '^post:' <<<"$out")" "0"

zone "$ACTION" --note='ok:new\ntext' >/dev/null
check "the edited text is stored" "$(tail -1 "$DAYS")" $'K new<br>text\r'

zone "$ACTION" --note='ok:' >/dev/null
check "an emptied note leaves no record of its day" "$(cat "$DAYS")" $'A other\r\nB keep\r'

URL="http://example.invalid/x.html"
check "a web page goes to the shell" "$(zone "$URL")" "launch: $URL|"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all checks passed"
