#!/bin/sh
# DKPinlet exports SetHook alone, imports only KERNEL32, USER32 and msvcrt,
# and has a section "Shared" marked shared.
set -u
OBJDUMP=$1
DLL=$2
DUMP=$("$OBJDUMP" -p "$DLL") || exit 1
NAMES=$(printf '%s\n' "$DUMP" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' \
  | grep -v 'Table' | sed -n 's/.*\] \(.*\)$/\1/p' | tr '\n' ' ')
[ "$NAMES" = "SetHook " ] || { echo "exports: $NAMES"; exit 1; }
IMPORTS=$(printf '%s\n' "$DUMP" | sed -n 's/.*DLL Name: //p' | tr 'a-z' 'A-Z' | sort | tr '\n' ' ')
[ "$IMPORTS" = "KERNEL32.DLL MSVCRT.DLL USER32.DLL " ] || { echo "imports: $IMPORTS"; exit 1; }
"$OBJDUMP" -h "$DLL" | grep -A1 ' Shared ' | grep -q 'SHARED' || { echo "no shared section Shared"; exit 1; }
echo "exports: $NAMES; imports: $IMPORTS; section Shared shared"
