#!/bin/sh
# Runs a Windows program under wine as a Russian system (OEM code page 866), in a prefix of
# its own that is made when missing and made anew when another wine made it (a prefix made
# before 32-bit wine was installed, for one, no longer starts).
# Usage: wine-run.sh PREFIX win32|win64 [PROGRAM [ARG...]]; without a PROGRAM it only makes
# sure the prefix is ready, and with --env instead of one it also prints the loader and the
# environment it runs programs with (LOADER=... and NAME=value lines), for callers that start
# many programs and would rather not pay for these checks each time. Exits with 77 when this
# machine cannot run such programs.
set -eu
prefix=$(realpath -m "$1") # wine takes only an absolute one
arch=$2
shift 2
export WINEPREFIX="$prefix" WINEARCH="$arch" WINEDEBUG=-all LC_ALL=ru_RU.UTF-8 \
  WINEDLLOVERRIDES="mscoree,mshtml="

# Debian's `wine` starts everything through its 32-bit loader once 32-bit wine is installed.
# On a kernel that runs no 32-bit programs that loader does not start, or starts only through
# an emulator registered for 32-bit programs, which runs wine far too slowly if at all: then
# 64-bit programs go to the 64-bit loader directly, and 32-bit ones cannot run here.
wine=wine
if ! wine --version >/dev/null 2>&1 || grep -qs '^enabled' /proc/sys/fs/binfmt_misc/qemu-i386; then
  if [ "$arch" = win64 ] && [ -x /usr/lib/wine/wine64 ]; then
    wine=/usr/lib/wine/wine64
    export WINELOADER="$wine"
  else
    echo "wine-run.sh: wine cannot start $arch programs on this machine" >&2
    exit 77
  fi
fi

# What made the prefix: the loaders installed (Debian's layout) and the wine that ran.
stamp="$arch $wine $("$wine" --version) $(ls /usr/lib/wine 2>/dev/null | tr '\n' ' ')"
if [ ! -d "$prefix" ] || [ "$(cat "$prefix.stamp" 2>/dev/null)" != "$stamp" ]; then
  mkdir -p "$(dirname "$prefix")"
  # One maker at a time: tests run in parallel.
  exec 9>"$prefix.lock"
  flock 9
  if [ ! -d "$prefix" ] || [ "$(cat "$prefix.stamp" 2>/dev/null)" != "$stamp" ]; then
    rm -rf "$prefix"
    "$wine" wineboot --init >/dev/null 2>&1
    wineserver -w
    printf '%s\n' "$stamp" >"$prefix.stamp"
  fi
  exec 9>&-
fi

if [ "${1:-}" = --env ]; then
  printf 'LOADER=%s\n' "$wine"
  env | grep -E '^(WINEPREFIX|WINEARCH|WINEDEBUG|LC_ALL|WINEDLLOVERRIDES|WINELOADER)='
  exit 0
fi
[ $# -eq 0 ] || exec "$wine" "$@"
