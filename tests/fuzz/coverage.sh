#!/bin/sh
# What the report fuzzer's inputs run: builds report_fuzzer with clang's source-based coverage
# (in build/fuzz-coverage, besides the sanitizers of the fuzz build), replays the folders of
# inputs given (the committed corpus by default) and prints the line coverage of each file of
# the folders that write documents of points, then of the host as a whole. Run from the
# source folder; `MV72_COVERAGE_HTML=1` also writes the annotated sources to
# build/fuzz-coverage/html.
# Usage: tests/fuzz/coverage.sh [INPUT FOLDER...]
set -eu
cd "$(dirname "$0")/../.."
build=build/fuzz-coverage
profdata=${LLVM_PROFDATA:-llvm-profdata-14}
cov=${LLVM_COV:-llvm-cov-14}
[ $# -gt 0 ] || set -- tests/fuzz/report-corpus

mkdir -p "$build"
flags="-fprofile-instr-generate -fcoverage-mapping"
cmake -S . -B "$build" -G Ninja -DMV72_FUZZ=ON -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS=-fprofile-instr-generate >"$build.log" 2>&1 ||
  { cat "$build.log"; exit 1; }
cmake --build "$build" -j4 --target report_fuzzer >>"$build.log" 2>&1 ||
  { tail -50 "$build.log"; exit 1; }
rm -f "$build.log"

# -runs=0 runs each input once and mutates none; a finding stops the replay, so each folder
# runs in a process of its own and any finding is reported after the figures.
rm -rf "$build/profiles"
mkdir -p "$build/profiles"
status=0
for folder in "$@"; do
  LLVM_PROFILE_FILE="$build/profiles/%p.profraw" "$build/bin/report_fuzzer" -runs=0 \
    -rss_limit_mb=4096 -artifact_prefix="$build/report_fuzzer-" "$folder" \
    >"$build/replay.log" 2>&1 || { echo "the replay of $folder stopped:"; tail -30 "$build/replay.log"; status=1; }
done
"$profdata" merge -sparse -o "$build/report.profdata" "$build"/profiles/*.profraw

lines() {
  "$cov" report "$build/bin/report_fuzzer" -instr-profile="$build/report.profdata" "$@" |
    awk 'NR > 2 && !/^-/ { printf "%-40s %6s lines, %6s missed, %7s\n", $1, $8, $9, $10 }'
}
echo "line coverage of the report fuzzer's inputs ($*):"
lines host/svg host/dxf host/points host/geojson host/landxml host/reports/PointFeed.cpp \
  host/survey
echo "the host in all:"
lines host | tail -1
if [ -n "${MV72_COVERAGE_HTML:-}" ]; then
  "$cov" show "$build/bin/report_fuzzer" -instr-profile="$build/report.profdata" \
    -format=html -output-dir="$build/html" host
  echo "annotated sources: $build/html/index.html"
fi
exit $status
