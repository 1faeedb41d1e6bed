#!/bin/bash
# Downloads by address: a 7.6 MB picture (as fast as the server sends it,
# and at a line's 2 MB/s) and a 60 MB body from a local server
# (http-bench-server.py on 127.0.0.1), fetched by the HTTP client's
# DownloadToFile under Wine and by curl from the same server in the same
# run; prints the best of three wall-clock times of each, the client's CPU
# time and the ratio. Timings are printed, never asserted (aim: at most
# about 1.5 times curl's time).
#   tests/bench/http-bench.sh path/to/http_bench.exe
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
EXE=$(realpath "$1")
source "$ROOT/tests/bench/bench-common.sh"
BUILD=$(build_of "$EXE")
DEADLINE_MS=60000

WORK=$(mktemp -d "${TMPDIR:-/tmp}/dkhttpbench.XXXXXX")
SERVER=""
cleanup() {
  [ -n "$SERVER" ] && kill "$SERVER" 2>/dev/null && wait "$SERVER" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

mkdir -p "$WORK/site" "$WORK/out"
head -c 7600000 /dev/urandom >"$WORK/site/picture.jpg"
head -c 60000000 /dev/urandom >"$WORK/site/body.bin"

# The server ends by itself after 15 minutes at most.
python3 "$ROOT/tests/bench/http-bench-server.py" "$WORK/site" "$WORK/port" 2000000 900 \
  >"$WORK/server.log" 2>&1 &
SERVER=$!
for _ in $(seq 100); do
  [ -s "$WORK/port" ] && break
  sleep 0.1
done
[ -s "$WORK/port" ] || { echo "http-bench: the server did not start" >&2; cat "$WORK/server.log" >&2; exit 1; }
PORT=$(cat "$WORK/port")

say_build "$BUILD"
echo "== downloads from a local server, best of 3 (deadline $DEADLINE_MS ms)"
printf "%-18s %8s %11s %11s %8s %6s\n" "body" "MB" "client ms" "client cpu" "curl ms" "ratio"
for name in picture.jpg paced/picture.jpg body.bin; do
  url="http://127.0.0.1:$PORT/$name"
  bytes=$(stat -c %s "$WORK/site/${name#paced/}")
  curl_ms=$(best_of_n 3 0 curl -s -o "$WORK/out/curl.bin" "$url")
  best="" cpu="" state=ok
  for _ in 1 2 3; do
    line=$("$ROOT/scripts/wine-env" --build "$BUILD" "$ROOT/scripts/wine-run" "$EXE" \
      "$DEADLINE_MS" "Z:$WORK/out" "$url" | grep "^http" | tail -1)
    read -r _ result got wall used <<<"$line"
    if [ "$result" != ok ] || [ "$got" != "$bytes" ]; then state="failed ($line)"; continue; fi
    if [ -z "$best" ] || [ "$wall" -lt "$best" ]; then best=$wall cpu=$used; fi
  done
  if [ -z "$best" ]; then
    printf "%-18s %8.1f %s\n" "$name" "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')" "$state"
    continue
  fi
  printf "%-18s %8.1f %11s %11s %8s %6s\n" "$name" "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')" \
    "$best" "$cpu" "$curl_ms" "$(ratio "$best" "$curl_ms")"
done
