#!/bin/sh
# mv72-host opens PROJ only when a run names a coordinate system: the program does not link it
# (no libproj among what its dynamic section needs), and the loader (glibc's LD_DEBUG=files)
# brings in no libproj for --version or an import without --crs, while an import with --crs
# loads it (which shows that the loader's words are read right).
# Usage: check-proj-on-demand.sh PROGRAM OBJDUMP SETTINGS BOOK
set -eu
program=$1 objdump=$2 settings=$3 book=$4
passed=0 failed=0

# loads ARGUMENT...: "yes" where the run loads a libproj, else "no".
loads() {
  if LD_DEBUG=files "$program" --settings "$settings" "$@" 2>&1 >/dev/null | grep -q 'file=libproj'; then
    echo yes
  else
    echo no
  fi
}
# expect WHAT EXPECTED ACTUAL
expect() {
  if [ "$2" = "$3" ]; then
    passed=$((passed + 1))
  else
    echo "$1: $3 where $2 was expected" >&2
    failed=$((failed + 1))
  fi
}

expect "libproj needed by the program" no \
  "$("$objdump" -p "$program" | grep -q 'NEEDED.*libproj' && echo yes || echo no)"
expect "libproj loaded by --version" no "$(loads --version)"
expect "libproj loaded by an import without --crs" no "$(loads import --format json "$book")"
expect "libproj loaded by an import with --crs" yes \
  "$(loads import --format geojson --crs EPSG:28407 "$book")"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
