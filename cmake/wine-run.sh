#!/bin/sh
# Runs a Windows program under wine as a Russian system (OEM code page 866), in a prefix of
# its own that is made when missing and made anew when another wine made it (a prefix made
# before 32-bit wine was installed, for one, no longer starts).
# Usage: wine-run.sh PREFIX win32|win64 [PROGRAM [ARG...]]. Without a PROGRAM it makes sure
# the prefix is ready and starts its wineserver, with wine's own services, to stay for the
# programs to come (until --stop, or a minute without any); --stop stops them. With --env
# instead of a PROGRAM it makes sure the prefix is ready and prints the command that starts a
# program (one LOADER=... line for each of its words), the wineserver (SERVER=...) and the
# environment (NAME=value lines), for callers that start many programs and would rather not
# pay for these checks each time; with --check it only tells, by its status, whether the
# programs can run. Exits with 77 when this machine cannot run such programs.
set -eu
prefix=$(realpath -m "$1") # wine takes only an absolute one
arch=$2
shift 2
here=$(dirname "$(realpath "$0")")
export WINEPREFIX="$prefix" WINEARCH="$arch" WINEDEBUG=-all LC_ALL=ru_RU.UTF-8 \
  WINEDLLOVERRIDES="mscoree,mshtml="
# The server's socket goes into a folder that wine makes under TMPDIR: the build's own rather
# than the machine's /tmp, where it would stay behind.
export TMPDIR="$prefix.tmp"

# Debian's `wine` starts everything through its 32-bit loader once 32-bit wine is installed.
# On a kernel that runs no 32-bit programs that loader does not start, or starts only through
# an emulator registered for the whole machine, which runs wine far too slowly if at all: then
# 64-bit programs go to the 64-bit loader directly, and 32-bit ones through the emulator that
# scripts/setup-x86-emulation.sh put beside the prefix, in a namespace of their own.
wine=wine
server=wineserver
qemu=""
if ! wine --version >/dev/null 2>&1 || grep -qs '^enabled' /proc/sys/fs/binfmt_misc/qemu-i386; then
  if [ "$arch" = win64 ] && [ -x /usr/lib/wine/wine64 ]; then
    wine=/usr/lib/wine/wine64
    export WINELOADER="$wine"
  elif [ "$arch" = win32 ] && [ -x "$(dirname "$prefix")/i386-emulator/qemu-i386" ] &&
    [ -x /usr/lib/wine/wineserver64 ]; then
    qemu=$(dirname "$prefix")/i386-emulator/qemu-i386
    wine=/usr/lib/wine/wine
    # The native server serves 32-bit clients as well, and many times faster.
    server=/usr/lib/wine/wineserver64
    export WINESERVER="$server"
  else
    echo "wine-run.sh: wine cannot start $arch programs on this machine" \
      "(scripts/setup-x86-emulation.sh readies 32-bit ones where the kernel runs none)" >&2
    exit 77
  fi
fi
[ "${1:-}" != --check ] || exit 0
mkdir -p "$TMPDIR"

# Runs wine's loader with the arguments, through the emulator where there is one.
run_wine() {
  if [ -n "$qemu" ]; then
    "$here/emulate-i386.sh" "$qemu" "$wine" "$@"
  else
    "$wine" "$@"
  fi
}

# What made the prefix: the loaders installed (Debian's layout) and the wine that ran. Through
# the emulator, its version and wine's 64-bit loader's (the same wine's) stand for the 32-bit
# loader's, which would cost a start of the emulator for every program.
if [ -n "$qemu" ]; then
  made_by="$wine $("$qemu" --version | head -1) $(/usr/lib/wine/wine64 --version)"
else
  made_by="$wine $("$wine" --version)"
fi
stamp="$arch $made_by $(ls /usr/lib/wine 2>/dev/null | tr '\n' ' ')"
if [ ! -d "$prefix" ] || [ "$(cat "$prefix.stamp" 2>/dev/null)" != "$stamp" ]; then
  mkdir -p "$(dirname "$prefix")"
  # One maker at a time: tests run in parallel.
  exec 9>"$prefix.lock"
  flock 9
  if [ ! -d "$prefix" ] || [ "$(cat "$prefix.stamp" 2>/dev/null)" != "$stamp" ]; then
    "$server" -k 2>/dev/null || true # one kept for the old prefix
    rm -rf "$prefix" "$TMPDIR"
    mkdir -p "$TMPDIR"
    run_wine wineboot --init >/dev/null 2>&1 </dev/null
    "$server" -w
    printf '%s\n' "$stamp" >"$prefix.stamp"
  fi
  exec 9>&-
fi

case "${1:-}" in
--env)
  if [ -n "$qemu" ]; then
    printf 'LOADER=%s\n' "$here/emulate-i386.sh" "$qemu"
  fi
  printf 'LOADER=%s\nSERVER=%s\n' "$wine" "$server"
  env | grep -E '^(WINEPREFIX|WINEARCH|WINEDEBUG|LC_ALL|WINEDLLOVERRIDES|WINELOADER|WINESERVER|TMPDIR)='
  exit 0
  ;;
--stop)
  "$server" -k 2>/dev/null || true
  exit 0
  ;;
"")
  # A server that stays between programs, and with it wine's services, which every new server
  # starts again: seconds natively, many more through the emulator. A server already running
  # would not stay, and is stopped first. The services are started now, from a program whose
  # standard streams go nowhere: they inherit them, and would hold a test's output open.
  "$server" -p60 >/dev/null 2>&1 </dev/null || {
    "$server" -k 2>/dev/null || true
    "$server" -w
    "$server" -p60 >/dev/null 2>&1 </dev/null
  }
  run_wine wineboot >/dev/null 2>&1 </dev/null
  exit 0
  ;;
esac
if [ -n "$qemu" ]; then
  exec "$here/emulate-i386.sh" "$qemu" "$wine" "$@"
fi
exec "$wine" "$@"
