#!/bin/sh
# The program folder a user unpacks carries no debug sections, while the
# build's own program, which the tests run, keeps them.
#   tests/resources/check-stripped.sh OBJDUMP PROGRAM-FOLDER BUILD-Dekorama.exe
set -u
OBJDUMP=$1
FOLDER=$2
BUILT=$3
status=0
for file in Dekorama.exe Pixport.dkm Dedupor.dkm DKLivenor.dkm DKPinlet.dkm \
            Template/Paintrix.dll Template/Vadorod.dll; do
  sections=$("$OBJDUMP" -h "$FOLDER/$file") || { echo "$file: cannot be read"; status=1; continue; }
  debug=$(printf '%s\n' "$sections" | awk '$2 ~ /^\.debug_/ { print $2 }' | tr '\n' ' ')
  [ -z "$debug" ] || { echo "$file carries $debug"; status=1; }
done
"$OBJDUMP" -h "$BUILT" | awk '$2 ~ /^\.debug_/ { found = 1 } END { exit !found }' ||
  { echo "the build's $BUILT has no debug sections"; status=1; }
[ $status = 0 ] && echo "program folder without debug sections; the build's program keeps them"
exit $status
