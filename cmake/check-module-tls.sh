#!/bin/sh
# Fails (and removes the module, so that the next build links it again)
# when a module that the program loads and frees for each call uses
# thread-local storage that is not given back at unload:
# - the compiler's emulated thread-local variables (__emutls_get_address,
#   imported or linked in, and its __emutls_v.* control blocks);
# - the POSIX thread layer (winpthreads), whose first use takes a TLS slot
#   that it never frees.
# Each such use costs one of the process's ~1,088 TLS slots per load.
#   cmake/check-module-tls.sh OBJDUMP NM MODULE
set -u
OBJDUMP=$1
NM=$2
MODULE=$3
fail() {
  echo "$MODULE: $1" >&2
  echo "  a module loaded for each call must keep no thread-local storage: use state the" >&2
  echo "  caller passes or a CThreadSlot (classlib/ThreadSlot.h), and no std::thread," >&2
  echo "  std::mutex or std::call_once" >&2
  rm -f "$MODULE"
  exit 1
}
DUMP=$("$OBJDUMP" -p "$MODULE") || fail "cannot read the module"
if printf '%s\n' "$DUMP" | grep -qi -e 'emutls' -e 'DLL Name: libwinpthread'; then
  fail "imports an emulated-TLS helper or the POSIX thread library"
fi
SYMBOLS=$("$NM" "$MODULE" 2>/dev/null) || SYMBOLS=
USED=$(printf '%s\n' "$SYMBOLS" | sed -n 's/.* \(_*emutls_get_address\)$/\1/p; s/.* \(_*emutls_v\.[^ ]*\)$/\1/p; s/.* \(_*pthread_self\)$/\1/p; s/.* \(_*pthread_key_create\)$/\1/p' | sort -u | tr '\n' ' ')
[ -z "$USED" ] || fail "links thread-local storage that outlives an unload: $USED"
exit 0
