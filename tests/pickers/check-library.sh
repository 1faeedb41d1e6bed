#!/bin/sh
# Vadorod.dll exports exactly its six functions by plain names (no "@n" of
# the 32-bit standard-call decoration) and imports only system libraries,
# so that it loads from "Template" beside the program with nothing else.
#   tests/pickers/check-library.sh OBJDUMP Vadorod.dll
set -u
OBJDUMP=$1
DLL=$2
DUMP=$("$OBJDUMP" -p "$DLL") || exit 1
NAMES=$(printf '%s\n' "$DUMP" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' \
  | grep -v 'Table' | sed -n 's/.*\] \(.*\)$/\1/p' | sort | tr '\n' ' ')
WANTED="EditHoliday EditNote EditRHoliday GetApplicationLang GetDate Show4Months "
[ "$NAMES" = "$WANTED" ] || { echo "exports: $NAMES (wanted $WANTED)"; exit 1; }
SYSTEM=" ADVAPI32.DLL COMCTL32.DLL COMDLG32.DLL GDI32.DLL KERNEL32.DLL MSVCRT.DLL OLE32.DLL \
OLEAUT32.DLL SHELL32.DLL SHLWAPI.DLL USER32.DLL WINMM.DLL "
IMPORTS=$(printf '%s\n' "$DUMP" | sed -n 's/.*DLL Name: //p' | tr 'a-z' 'A-Z' | sort | tr '\n' ' ')
for name in $IMPORTS; do
  case "$SYSTEM" in
    *" $name "*) ;;
    *) echo "imports $name, not a system library (imports: $IMPORTS)"; exit 1 ;;
  esac
done
echo "exports: $NAMES; imports: $IMPORTS"
