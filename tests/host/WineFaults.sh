#!/bin/sh
# mv72-host.exe under faults that Windows has: -o naming a device, its reader closing the pipe
# it writes to, and Ctrl-C in a console while it waits for its input.
# Usage: WineFaults.sh WORK_DIR EMULATOR... HOST  (run from the source folder)
set -eu
dir=$1/wine-faults
shift
rm -rf "$dir"
mkdir -p "$dir"
command -v tmux >/dev/null || { echo "tmux is missing" >&2; exit 77; }
failed=0
fail() {
  printf '%s\n' "$1" >&2
  failed=1
}
cp examples/traverse.txt "$dir/"
i=0
: >"$dir/long.txt"
while [ $i -lt 2000 ]; do cat examples/traverse.txt >>"$dir/long.txt"; i=$((i + 1)); done
cd "$dir"

# A device is written to, not replaced, and nothing is made in its place.
"$@" --settings none.ini import -o NUL traverse.txt >/dev/null 2>err.txt || fail "-o NUL: status $?: $(cat err.txt)"
[ "$(ls)" = "$(printf 'err.txt\nlong.txt\ntraverse.txt')" ] || fail "-o NUL left: $(ls | tr '\n' ' ')"

# A reader that closes the pipe after one line ends the program at once and quietly, as the
# system does on Linux.
{
  s=0
  "$@" --settings none.ini import --format csv long.txt 2>err.txt || s=$?
  echo $s >status.txt
} | head -n 1 >/dev/null
status=$(cat status.txt)
[ "$status" = 141 ] || fail "closed pipe: status $status"
[ ! -s err.txt ] || fail "closed pipe: said $(cat err.txt)"

# Ctrl-C in a console while the program waits for a pipe: a status that says so, the old report
# kept and no new file left.
mkfifo waits.fifo
echo old >report.json
exec 7<>waits.fifo # a writer that never finishes
quoted=""
for a in "$@"; do quoted="$quoted '$a'"; done
server="mv72-faults-$$"
tmux -L "$server" new-session -d -x 100 -y 20 \
  "$quoted --settings none.ini import --format json -o report.json waits.fifo; echo \$? >ctrl-c.txt; sleep 60"
t=0
until ls | grep -q '^report\.json\..*\.tmp$'; do # the program runs and writes
  t=$((t + 1))
  [ $t -lt 600 ] || break
  sleep 0.1
done
tmux -L "$server" send-keys C-c
t=0
until [ -s ctrl-c.txt ] || [ $t -ge 300 ]; do
  t=$((t + 1))
  sleep 0.1
done
tmux -L "$server" kill-server
exec 7>&-
status=$(cat ctrl-c.txt 2>/dev/null || echo none)
case $status in
0 | none) fail "Ctrl-C: status $status" ;;
esac
[ "$(cat report.json)" = old ] || fail "Ctrl-C: the old report changed"
ls | grep -q '\.tmp$' && fail "Ctrl-C left $(ls | tr '\n' ' ')"
exit $failed
