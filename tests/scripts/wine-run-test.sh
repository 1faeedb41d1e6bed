#!/bin/sh
# scripts/wine-run explains a program that printed nothing: Wine's exit
# status and whether the wineserver answered (scripts/test retries such a
# run once). A stand-in "wine" on PATH plays the program and the server.
#   tests/scripts/wine-run-test.sh SCRIPTS-FOLDER
set -u
WINE_RUN="$1/wine-run"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# The stand-in: "wine cmd /c exit 0" is the server check, anything else the
# program; the environment says what each does.
cat >"$dir/wine" <<'STUB'
#!/bin/sh
if [ "$1" = cmd ]; then exit "${SERVER_RC:-0}"; fi
printf '%s' "${PROGRAM_OUTPUT:-}"
exit "${PROGRAM_RC:-0}"
STUB
chmod +x "$dir/wine"
failures=0
check() {  # name expected-rc expected-output, then the environment to run with
  name=$1 want_rc=$2 want=$3
  shift 3
  out=$(env -u DISPLAY PATH="$dir:$PATH" "$@" "$WINE_RUN" /build/tests/probe.exe 2>&1)
  rc=$?
  if [ "$rc" != "$want_rc" ] || [ "$out" != "$want" ]; then
    echo "FAIL $name: status $rc, output:"; printf '%s\n' "$out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}
check "silent program, server answers" 5 \
  "wine-run: probe.exe printed nothing; Wine's exit status 5; the wineserver answered" \
  PROGRAM_RC=5
check "silent program, server gone" 1 \
  "wine-run: probe.exe printed nothing; Wine's exit status 1; the wineserver did not answer" \
  PROGRAM_RC=1 SERVER_RC=1
check "a program that printed" 3 "some output" PROGRAM_OUTPUT="some output" PROGRAM_RC=3
exit $failures
