#!/usr/bin/env bash
# The installed kit as a host author meets it: installs the build into a prefix of its own,
# moves the prefix (so that nothing may point into the place it was installed to), builds the
# example hosts against it with find_package(MV72), and the C one with pkg-config too, and runs
# each on the bundled field books: every host must print the calls in
# examples/hosts/expected/examples.txt.
# Usage: InstalledKit.sh SOURCE_DIR BUILD_DIR WORK_DIR [TOOLCHAIN_FILE CC RUNNER...]
#   With a toolchain file (a Windows build) the hosts are cross-built with it, statically linked
#   as the project's own programs are, and run through RUNNER (wine); CC compiles the
#   pkg-config build. The work folder is removed when every check passed.
set -euo pipefail
source=$(realpath "$1") build=$(realpath "$2") work=$(realpath -m "$3")
shift 3
toolchain=${1:-} cc=${2:-cc}
(($# < 2)) || shift 2
runner=("$@")
expected=$source/examples/hosts/expected/examples.txt
books=(examples/traverse.txt examples/coordinates.txt examples/notes.txt)

rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$work/installed" >/dev/null
mv "$work/installed" "$work/prefix"
prefix=$work/prefix

cross=()
exe=
if [[ -n $toolchain ]]; then
  # Packages are looked for in the target's own root only, so the package is named directly.
  cross=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DMV72_DIR="$prefix/lib/cmake/MV72"
    -DCMAKE_EXE_LINKER_FLAGS=-static)
  exe=.exe
fi

failed=0
# check NAME PROGRAM ARG...: runs a host in the source folder, where the field books are, and
# compares what it printed (line ends aside: a Windows program writes CR LF) with the expected.
check() {
  local name=$1
  shift
  local status=0
  (cd "$source" && "${runner[@]}" "$@" "${books[@]}") >"$work/$name.out" 2>"$work/$name.err" ||
    status=$?
  if ((status != 0)); then
    echo "$name: exit status $status"
    cat "$work/$name.err"
    failed=1
  elif ! tr -d '\r' <"$work/$name.out" | diff -u "$expected" - >"$work/$name.diff"; then
    echo "$name: its output differs from $expected:"
    head -40 "$work/$name.diff"
    failed=1
  else
    echo "$name: as expected"
  fi
}

# Both hosts at once: configuring a project is most of the time this takes.
for host in c cpp; do
  cmake -S "$source/examples/hosts/$host" -B "$work/$host" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
    "${cross[@]}" >"$work/$host.log" 2>&1 && cmake --build "$work/$host" >>"$work/$host.log" 2>&1 &
done
for host in c cpp; do
  wait -n || { cat "$work/c.log" "$work/cpp.log"; exit 1; }
done
# The C host takes the library's path, the C++ one loads the copy beside itself.
if [[ -n $toolchain ]]; then
  check c-cmake "$work/c/c-host.exe" MV72.dll
else
  check c-cmake "$work/c/c-host" "$work/c/MV72.so"
fi
check cpp-cmake "$work/cpp/cpp-host$exe"

# Without CMake: the flags and the library's path from pkg-config.
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
plugin=$(pkg-config --variable=plugin mv72)
[[ $(realpath "$plugin") == "$prefix"/* ]] || { echo "pkg-config names $plugin, outside $prefix"; exit 1; }
mkdir -p "$work/c-pkg-config"
if [[ -n $toolchain ]]; then
  "$cc" $(pkg-config --cflags mv72) "$source/examples/hosts/c/host.c" -o "$work/c-pkg-config/c-host.exe" \
    -static -loleaut32
  cp "$plugin" "$work/c-pkg-config/"
  check c-pkg-config "$work/c-pkg-config/c-host.exe" MV72.dll
else
  "$cc" $(pkg-config --cflags mv72) "$source/examples/hosts/c/host.c" -o "$work/c-pkg-config/c-host" -lm -ldl
  check c-pkg-config "$work/c-pkg-config/c-host" "$plugin"
fi

((failed)) || rm -rf "$work"
exit "$failed"
