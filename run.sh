#!/usr/bin/env bash
# Sets up what is missing (as root), builds the plug-in and mv72-host for Linux, and imports
# the given field books (or the bundled example). Arguments go to `mv72-host import`:
#   ./run.sh                                 the bundled example, as readable text
#   ./run.sh --format json examples/*.txt    one JSON document for all files
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)

"$root/scripts/install-deps.sh" >&2
log="$root/build-run.log"
if ! cmake -S "$root" -B "$root/build/linux" -G Ninja >"$log" 2>&1 ||
  ! cmake --build "$root/build/linux" >>"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
rm -f "$log"
# Runs from the caller's folder, so relative paths name the caller's files.
exec "$root/build/linux/bin/mv72-host" import "$@"
