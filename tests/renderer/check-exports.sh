#!/bin/sh
# Paintrix exports exactly GetApplicationLang, RenderScript and _bmpX, and
# binds Msimg32 and WinINet at run time only.
set -u
OBJDUMP=$1
DLL=$2
DUMP=$("$OBJDUMP" -p "$DLL") || exit 1
NAMES=$(printf '%s\n' "$DUMP" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' \
  | grep -v 'Table' | sed -n 's/.*\] \(.*\)$/\1/p' | tr '\n' ' ')
[ "$NAMES" = "GetApplicationLang RenderScript _bmpX " ] || { echo "exports: $NAMES"; exit 1; }
if printf '%s\n' "$DUMP" | grep -i 'DLL Name:' | grep -qi -e msimg32 -e wininet; then
  echo "imports Msimg32 or WinINet"; exit 1
fi
echo "exports: $NAMES"
