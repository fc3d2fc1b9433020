#!/bin/sh
# Runs PROGRAM where 32-bit x86 Linux programs start through QEMU's user-mode emulator, on a
# kernel that runs no 32-bit code itself: in a user and mount namespace of its own, whose own
# binfmt_misc instance (one per user namespace since Linux 6.7) sends them to QEMU. Nothing
# is registered for the rest of the machine, whose 32-bit programs go on failing to start
# rather than all going through the emulator. The exit status is PROGRAM's.
# Usage: emulate-i386.sh QEMU PROGRAM [ARG...]   (as root: the namespace maps root alone)
set -eu
[ $# -ge 2 ] || {
  echo "usage: emulate-i386.sh QEMU PROGRAM [ARG...]" >&2
  exit 2
}
# What binfmt_misc compares: an ELF header of 32 bits, little-endian, version 1, for the 386,
# of an executable or a shared object (type 2 or 3); the ABI byte is any.
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
# F: the kernel opens QEMU now, so the entry holds wherever the program goes.
export MV72_BINFMT_ENTRY=":i386:M::$magic:$mask:$(realpath "$1"):F"
shift
exec unshare --user --map-root-user --mount sh -c '
  mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc &&
    printf "%s" "$MV72_BINFMT_ENTRY" >/proc/sys/fs/binfmt_misc/register || exit 125
  unset MV72_BINFMT_ENTRY
  exec "$@"' emulate-i386 "$@"
