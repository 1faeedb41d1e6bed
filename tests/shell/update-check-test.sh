#!/bin/sh
# Runs the update-check tests against the stand-in update server.
#   tests/shell/update-check-test.sh shell_update_tests.exe [gtest options]
HERE=$(dirname "$(realpath "$0")")
ROOT=$(realpath "$HERE/../..")
DIR=$(mktemp -d "${TMPDIR:-/tmp}/dkupdate.XXXXXX")
python3 "$HERE/update-server.py" "$DIR" &
SERVER=$!
trap 'kill $SERVER 2>/dev/null; wait $SERVER 2>/dev/null; rm -rf "$DIR"' EXIT
for i in $(seq 1 50); do [ -f "$DIR/port" ] && break; sleep 0.1; done
[ -f "$DIR/port" ] || { echo "the update server did not start"; exit 1; }
DK_UPDATE_DIR="$DIR" DK_UPDATE_PORT=$(cat "$DIR/port") "$ROOT/scripts/wine-run" "$@"
