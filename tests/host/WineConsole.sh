#!/bin/sh
# Runs mv72-host in a console (wine attached to a terminal that tmux draws) and checks what
# the screen shows: the Cyrillic names whole, and no escape code left behind by the progress
# bar, nor the bar itself once the import is done, and control characters from a field book
# escaped.
# Usage: WineConsole.sh WORK_DIR EMULATOR... HOST  (run from the source folder)
set -eu
dir=$1/wine-console
shift
mkdir -p "$dir"
command -v tmux >/dev/null || { echo "tmux is missing" >&2; exit 77; }

# Large enough for the progress bar to show several times. The host is given it by its name
# alone, from its folder, so that the bar's line is as long wherever the build is: the bar
# shows the path, cut to the console's width when long, and wine's console keeps the escape
# code that clears the rest of the line as three characters of it, so that a line cut to the
# width wraps and the bar stays on the screen.
book="$dir/long.txt"
i=0
: >"$book"
while [ $i -lt 300 ]; do cat examples/traverse.txt >>"$book"; i=$((i + 1)); done

# Runs the arguments in a fresh 100-column console (a tmux server of its own, named by the first:
# a server being killed may still hold its socket), in folder $in, standard output to $out
# (the console when empty), and prints the screen once they are done.
in=$PWD
out=""
screen() {
  server="mv72-console-$$-$1"
  shift
  quoted=""
  for a in "$@"; do quoted="$quoted '$a'"; done
  [ -z "$out" ] || quoted="$quoted >'$out'"
  tmux -L "$server" new-session -d -c "$in" -x 100 -y 50 "$quoted; echo \"exit=\$?\"; sleep 120"
  t=0
  while ! tmux -L "$server" capture-pane -p -J -S -500 | grep -q '^exit='; do
    t=$((t + 1))
    if [ $t -ge 240 ]; then
      tmux -L "$server" kill-server
      echo "no end after 120 seconds" >&2
      exit 1
    fi
    sleep 0.5
  done
  tmux -L "$server" capture-pane -p -J -S -500
  tmux -L "$server" kill-server
}

fail() {
  printf '%s\n--- screen ---\n%s\n' "$1" "$(printf '%s\n' "$2" | tail -n 40)" >&2
  exit 1
}

settings="--settings $dir/no-settings.ini"
shown=$(screen text "$@" $settings import examples/traverse.txt)
for text in 'Station Ст1  (line 3)' 'Observation Т1  (line 4)' 'note  "угол здания"' \
  'azimuth to Ст2_азимут: 180°00' 'exit=0'; do
  printf '%s\n' "$shown" | grep -qF "$text" || fail "the console lacks: $text" "$shown"
done

in=$dir
out="$dir/long.csv"
shown=$(screen csv "$@" $settings import --format csv long.txt)
printf '%s\n' "$shown" | grep -qF 'imported, 4500 lines' || fail "the console lacks the summary" "$shown"
printf '%s\n' "$shown" | grep -qF '[K' && fail "an escape code is left on the console" "$shown"
printf '%s\n' "$shown" | grep -qF '[###' && fail "the progress bar is left on the console" "$shown"
printf '%s\n' "$shown" | grep -qF 'exit=0' || fail "the import failed" "$shown"

# A field book's control characters reach the console escaped, as the text format shows them.
out=""
printf '1|A\033[31mX|00211|\007n|1.55|7000.000|3000.000|100.000|\r\n' >"$dir/escapes.txt"
shown=$(screen escapes "$@" $settings import --format points "$dir/escapes.txt")
printf '%s\n' "$shown" | grep -qF 'A\u001b[31mX,7000,3000,100,,\u0007n' ||
  fail "the console lacks the escaped control characters" "$shown"
exit 0
