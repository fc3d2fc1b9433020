#!/bin/sh
# A Windows host program may use all the address space Windows gives its process (4 GB to a
# 32-bit one on 64-bit Windows rather than 2): the plug-in holds a whole file in one block.
# The flag is in the program's header. Needs no wine, so it runs for every Windows build.
# Usage: check-large-address-aware.sh PROGRAM OBJDUMP
set -eu
if "$2" -p "$1" | sed -n '/^Characteristics/,/^$/p' | grep -q '^[[:space:]]*large address aware$'; then
  echo "1 passed, 0 failed"
else
  echo "$1: not linked large-address-aware" >&2
  echo "0 passed, 1 failed"
  exit 1
fi
