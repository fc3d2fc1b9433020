#!/usr/bin/env bash
# Readies 32-bit Windows programs on a machine whose kernel runs no 32-bit code (Linux booted
# with ia32_emulation=off): Debian's 32-bit wine loader then runs under QEMU's user-mode
# emulator (cmake/emulate-i386.sh), and cmake/wine-run.sh takes that route for win32
# prefixes. Puts qemu-i386 into DIR (the build's i386-emulator/ folder) and nothing anywhere
# else: QEMU comes from this Debian release's backports suite, downloaded with apt-get through
# a source list of DIR's own and unpacked there, not installed.
# QEMU 7.2 (Debian 12's own) ignores MAP_FIXED_NOREPLACE, so that wine's reservation of its
# address space falls back to tens of thousands of mappings, a minute of work for every
# process; later versions honour it.
# Usage: setup-x86-emulation.sh DIR   (as root). Exits with 77 when the route cannot work here.
set -euo pipefail
dir=$(realpath -m "$1")
here=$(dirname "$(realpath "$0")")
qemu=$dir/qemu-i386
fail() {
  echo "setup-x86-emulation.sh: $1" >&2
  exit 77
}
[[ $(id -u) -eq 0 ]] || fail "the emulated route needs root (its namespace maps root alone)"
[[ -x /usr/lib/wine/wine && -x /usr/lib/wine/wineserver64 ]] ||
  fail "it needs 32-bit wine's loader and the 64-bit wineserver (wine32:i386, wine64)"

if [[ ! -x $qemu ]]; then
  apt=$dir/apt
  rm -rf "$apt"
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
  . /etc/os-release
  # The archive this machine already uses (deb822 or one-line sources).
  mirror=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
  [[ -n $mirror ]] || mirror=$(awk '$1 == "deb" {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
  echo "deb ${mirror:-http://deb.debian.org/debian} $VERSION_CODENAME-backports main" >"$apt/sources.list"
  options=(-q -o "Dir::Etc::SourceList=$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o Debug::NoLocking=1
    -o APT::Sandbox::User=root)
  apt-get "${options[@]}" update >/dev/null
  (cd "$apt" && apt-get "${options[@]}" download "qemu-user/$VERSION_CODENAME-backports" >/dev/null)
  # The package holds an emulator for every processor; only this one is wanted.
  dpkg-deb --fsys-tarfile "$apt"/qemu-user_*.deb | tar -xO ./usr/bin/qemu-i386 >"$qemu.part"
  chmod +x "$qemu.part"
  mv "$qemu.part" "$qemu"
  rm -rf "$apt"
fi

# The kernel must let a user namespace have its own binfmt_misc (Linux 6.7 and later).
"$here/../cmake/emulate-i386.sh" "$qemu" /usr/lib/wine/wine --version >/dev/null ||
  fail "this kernel gives a user namespace no binfmt_misc of its own (Linux 6.7 and later do)"
echo "32-bit programs run here through $("$qemu" --version | head -1)"
