#!/usr/bin/env bash
# Sets up what is missing (as root), builds the plug-in for Linux and for 64-bit and 32-bit
# Windows, and runs every test: Linux, both Windows builds under wine, the builds' documents
# compared byte for byte, the packages made from them, Linux again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a bounded fuzzing run.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

jobs=$(nproc)
# configure_and_build DIR [CMAKE OPTION...]; $targets, when set, builds only those targets.
configure_and_build() {
  local dir=$1
  shift
  cmake -S . -B "build/$dir" -G Ninja "$@" >"build-$dir.log" 2>&1 || { cat "build-$dir.log"; exit 1; }
  cmake --build "build/$dir" -j "$jobs" ${targets:+--target $targets} >>"build-$dir.log" 2>&1 ||
    { tail -50 "build-$dir.log"; exit 1; }
  rm -f "build-$dir.log"
}
run_tests() {
  local dir=$1
  shift
  ctest --test-dir "build/$dir" --output-on-failure -j "$jobs" "$@"
}
# Each build after the first compiles while the tests of the one before it run: their tail, a few
# long runs, leaves most processors to the compiler.
declare -A builds
start_build() {
  configure_and_build "$@" &
  builds[$1]=$!
}
finish_build() {
  wait "${builds[$1]}" || exit 1
}
x86_not_run=0

echo "== Linux"
configure_and_build linux -DMV72_BUILD_HOST=ON
start_build windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DMV72_BUILD_HOST=ON
# Whether 32-bit programs run here, asked now, while the first builds and tests keep the
# processors busy: the emulated route downloads its emulator.
x86=(windows-x86 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake -DMV72_BUILD_HOST=ON)
wine_status=0
cmake/wine-run.sh build/windows-x86/wine win32 --check 2>/dev/null || wine_status=$?
if ((wine_status == 77)); then
  # A kernel without 32-bit support (ia32_emulation off) starts no 32-bit program, wine's
  # included: 32-bit wine then runs under an emulator, where this kernel allows it.
  wine_status=0
  scripts/setup-x86-emulation.sh build/windows-x86/i386-emulator || wine_status=$?
fi
((wine_status == 0 || wine_status == 77)) || exit "$wine_status"
run_tests linux

echo "== Windows x64 (mingw-w64, under wine)"
finish_build windows
if ((wine_status == 0)); then
  # The prefix is made while the build runs: half a minute through the emulator.
  cmake/wine-run.sh build/windows-x86/wine win32 --env >/dev/null &
  prefix=$!
  start_build "${x86[@]}"
else
  # Neither: only what ships is built, its tables are checked, and the gap is said aloud.
  targets="MV72 mv72-host mv72_hostkit" start_build "${x86[@]}"
  x86_not_run=1
fi
run_tests windows

echo "== Windows x86 (mingw-w64 i686, under 32-bit wine)"
finish_build windows-x86
# The last two builds together, while the 32-bit tests, the documents and the packages take their
# minutes.
start_build sanitize -DMV72_SANITIZE=ON -DMV72_BUILD_HOST=ON
start_build fuzz -DMV72_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DMV72_FUZZ_SECONDS="${MV72_FUZZ_SECONDS:-60}"
if ((x86_not_run)); then
  tests/plugin/check-exports.sh build/windows-x86/bin/MV72.dll i686-w64-mingw32-objdump
  tests/host/check-large-address-aware.sh build/windows-x86/bin/mv72-host.exe i686-w64-mingw32-objdump
  echo "NOT RUN: the 32-bit Windows tests under wine (this machine runs no 32-bit programs, natively or emulated)"
else
  wait "$prefix" || { echo "the 32-bit wine prefix could not be made"; exit 1; }
  run_tests windows-x86
fi

echo "== The same documents from every build: every format of the examples, tests/data and a 100,000-line field book"
if ((x86_not_run)); then
  python3 tests/host/CrossBuild.py build/linux build/windows
else
  python3 tests/host/CrossBuild.py build/linux build/windows --windows-x86 build/windows-x86 --x86-book
fi

echo "== Packages: the Debian package and the Windows archive, made, checked and installed"
tests/packages/CheckPackages.sh . build/linux build/windows build/packages

echo "== Linux with AddressSanitizer and UndefinedBehaviorSanitizer (plug-in and host)"
finish_build sanitize
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_tests sanitize

echo "== Fuzzing the import, the host's reports, settings file and converters (libFuzzer, ${MV72_FUZZ_SECONDS:-60} s in all)"
finish_build fuzz
run_tests fuzz

if ((x86_not_run)); then
  echo "NOTE: the 32-bit Windows build was built and its files checked, but its tests did not run here, nor were its documents compared"
fi
