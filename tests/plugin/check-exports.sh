#!/bin/sh
# The library as a file: it exports CreatePlugin (undecorated) and no other symbol of ours, and
# a Windows library needs system DLLs only. Needs no wine, so it runs for every build.
# Usage: check-exports.sh LIBRARY OBJDUMP
set -eu
library=$1
objdump=$2
failed=0
fail() {
  echo "$library: $1" >&2
  failed=1
}

case "$library" in
*.dll)
  # The export table's name list, and the DLLs named by the import table.
  exports=$("$objdump" -p "$library" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
    sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p')
  for dll in $("$objdump" -p "$library" | sed -n 's/^[[:space:]]*DLL Name: //p' |
    tr 'A-Z' 'a-z'); do
    case "$dll" in
    kernel32.dll | msvcrt.dll | oleaut32.dll | user32.dll | ucrtbase.dll | api-ms-win-crt-*) ;;
    *) fail "imports $dll, which is not a system DLL" ;;
    esac
  done
  ;;
*)
  exports=$(nm -D --defined-only "$library" | awk '{print $3}' | sort)
  ;;
esac
[ "$exports" = "CreatePlugin" ] || fail "exports $(echo $exports) instead of CreatePlugin alone"

if [ $failed -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit $failed
