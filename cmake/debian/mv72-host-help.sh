#!/bin/sh
# What help2man reads as mv72-host's help and version, so that the manual page is made from
# the program itself: its help, with every command's usage in the synopsis and every
# command's arguments and options under headings of their own ("Import options:") before the
# exit statuses, and the examples a paragraph each. MV72_HOST names the program.
set -eu
host=${MV72_HOST:?MV72_HOST names mv72-host}
[ "${1:-}" != --version ] || exec "$host" --version

# The commands, depth first as the help lists them: "import", "settings", "settings set", ...
commands() {
  for command in $("$host" "$@" --help | awk '/^Subcommands:$/ { on = 1; next } /^$/ { on = 0 } on { print $1 }'); do
    echo "$* $command" | sed 's/^ //'
    # shellcheck disable=SC2086 # a command path is words
    commands "$@" $command
  done
}
list=$(commands)
main=$("$host" --help)

help() {
  # The program's usage, then each command's as an "or:" line of the synopsis.
  printf '%s\n' "$main" | sed '/^Usage:/q'
  printf '%s\n' "$list" | while read -r path; do
    # shellcheck disable=SC2086
    "$host" $path --help | sed -n 's/^Usage: /  or:  /p'
  done
  # The program's options and commands.
  printf '%s\n' "$main" | sed '1,/^Usage:/d; /^Exit status:$/,$d'
  # Each command's own sections but its help option, named for the command; the footer that
  # every command repeats is the program's.
  printf '%s\n' "$list" | while read -r path; do
    # shellcheck disable=SC2086
    "$host" $path --help | awk -v name="$(echo "$path" | sed 's/^./\U&/')" '
      /^Exit status:$/ { exit }
      NR <= 2 || /^  -h,--help / { next }
      /^Positionals:$/ { $0 = name " arguments:" }
      /^Options:$/ { $0 = name " options:" }
      /^Subcommands:$/ { $0 = name " commands:" }
      /:$/ { heading = $0; next }
      /^$/ { if (shown) print; shown = 0; next }
      heading != "" { print heading; heading = "" }
      { print; shown = 1 }'
  done
  # The exit statuses and the examples, each example a paragraph of its own.
  printf '%s\n' "$main" | sed -n '/^Exit status:$/,$p' |
    awk '/^Examples:$/ { on = 1 } { print } on && !/:$/ { print "" }'
}

# An option whose name fills its column to one space short ("--vertical zenith|elevation
# text, ...") gets a second space before its text, by which help2man tells them apart; a
# name longer than the column has its text on the next line, indented 30.
help | awk '
  /^[A-Z].*:$/ { options = /(Options|Positionals|Subcommands|arguments|options|commands):$/ }
  { line[NR] = $0; fitted[NR] = options && /^  [^ ]/ && substr($0, 29, 3) ~ /^[^ ] [^ ]$/ }
  END {
    for (i = 1; i <= NR; i++) {
      if (fitted[i] && line[i + 1] !~ /^ {30}/)
        line[i] = substr(line[i], 1, 30) " " substr(line[i], 31)
      print line[i]
    }
  }'
