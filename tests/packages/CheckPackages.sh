#!/usr/bin/env bash
# The packages as their users meet them. Makes the Debian package in the Linux build and the
# Windows archive in the 64-bit Windows build (with the 32-bit build's files), and checks
#  - the .deb: its name and contents, the user's guide and the third-party notices (naming
#    every package it depends on but the C library), lintian (no error, and no warning but
#    those its overrides allow), mv72-host's manual page as man renders it (without a
#    complaint, every option of the program's help in it), the C example host built with
#    pkg-config against an unpacked copy (dpkg-deb -x), and an install and a removal by dpkg
#    into a root of its own (never the machine's own /usr): mv72-host and the C host run from
#    the installed files, and nothing of the package is left after the removal;
#  - the .zip: both architectures' library and mv72-host.exe with the field books, the headers,
#    the guides, the notices and the example hosts, and the x64 mv72-host.exe run from an
#    unpacked copy under wine.
# Usage: CheckPackages.sh SOURCE_DIR LINUX_BUILD WINDOWS_BUILD WORK_DIR
#   (the 32-bit Windows build is the one the Windows build's MV72_X86_BUILD_DIR names)
# The work folder is removed when every check passed.
set -euo pipefail
source=$(realpath "$1") linux=$(realpath "$2") windows=$(realpath "$3") work=$(realpath -m "$4")
books=(examples/traverse.txt examples/coordinates.txt examples/notes.txt)
# What both packages hold beside the programs: the guides, their pictures and the notices.
documents=(usage.md formats.md points.md closed-traverse.png examples-plan.png survey-report.png hosting.md
  CHANGELOG.md THIRD-PARTY-NOTICES.txt)
rm -rf "$work"
mkdir -p "$work"

fail() {
  echo "FAILED: $*"
  exit 1
}
# expect_listed LISTING PATH...: every path is in the listing.
expect_listed() {
  local listing=$1
  shift
  for path in "$@"; do
    grep -qxF "$path" "$listing" || fail "$path is not in the package"
  done
}
# c_host NAME PKG_CONFIG_DIR: builds the C example host with pkg-config from that folder and
# runs it on the field books with the library that pkg-config names.
c_host() {
  local name=$1 dir=$2
  local flags plugin
  flags=$(PKG_CONFIG_PATH=$dir pkg-config --cflags mv72)
  plugin=$(PKG_CONFIG_PATH=$dir pkg-config --variable=plugin mv72)
  [[ $(realpath "$plugin") == "$work"/* ]] || fail "$name: pkg-config names $plugin"
  # shellcheck disable=SC2086
  cc $flags "$source/examples/hosts/c/host.c" -o "$work/$name-c-host" -lm -ldl
  (cd "$source" && "$work/$name-c-host" "$plugin" "${books[@]}") >"$work/$name.out"
  diff -u "$source/examples/hosts/expected/examples.txt" "$work/$name.out" ||
    fail "$name: the C host's output differs"
  echo "$name: the C host built with pkg-config imports the field books as expected"
}

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$linux/CPackConfig.cmake")
# The one version: the library's major version and mv72-host's are the packages'.
"$linux/bin/mv72-host" info | grep -qx "version:     ${version%%.*}" || fail "info shows another version"
IFS=. read -r major minor patch <<<"$version"
[[ $("$linux/bin/mv72-host" -V) == "$(printf 'mv72-host %d.%02d.%04d' "$major" "$minor" "$patch")" ]] ||
  fail "mv72-host -V shows another version than $version"

# --- The Debian package
cpack --config "$linux/CPackConfig.cmake" -B "$work/cpack-deb" >"$work/cpack-deb.log" 2>&1 ||
  { cat "$work/cpack-deb.log"; fail "cpack made no Debian package"; }
deb=$work/cpack-deb/mv72_${version}_amd64.deb
[[ -f $deb ]] || fail "no $(basename "$deb")"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' >"$work/deb.list"
expect_listed "$work/deb.list" /usr/lib/mv72/MV72.so /usr/lib/mv72/mv72-host /usr/bin/mv72-host \
  /usr/lib/mv72/examples/traverse.txt /usr/include/mv72/Plugin/Plugin.h \
  /usr/include/mv72/kit/LoadedPlugin.h /usr/lib/libmv72_hostkit.a \
  /usr/lib/cmake/MV72/MV72Config.cmake /usr/lib/cmake/MV72/MV72ConfigVersion.cmake \
  /usr/lib/pkgconfig/mv72.pc "${documents[@]/#//usr/share/doc/mv72/}" \
  /usr/share/doc/mv72/copyright /usr/share/doc/mv72/changelog.gz \
  /usr/share/man/man1/mv72-host.1.gz /usr/share/lintian/overrides/mv72 \
  /usr/share/doc/mv72/examples/hosts/c/host.c /usr/share/doc/mv72/examples/hosts/cpp/host.cpp
echo "$(basename "$deb"): holds the library, mv72-host, the headers, the kit, the CMake and pkg-config files, the documentation, the notices and the manual page"

# lintian unpacks the package into a temporary folder: this test's own. It reads the
# package's own overrides, each of which says why it is right.
mkdir -p "$work/tmp"
TMPDIR=$work/tmp lintian --allow-root "$deb" >"$work/lintian.log" 2>&1 || true
cat "$work/lintian.log"
! grep -q '^[EW]:' "$work/lintian.log" || fail "lintian reports errors or warnings"
echo "lintian: no error, no warning but the overridden"

dpkg-deb -x "$deb" "$work/unpacked"
doc=$work/unpacked/usr/share/doc/mv72
# Every library the package brings is named in the notices: the C library alone is the
# system's own.
dpkg-deb -f "$deb" Depends | tr -s ',|' '\n' | sed 's/(.*//; s/ //g; /^$/d; /^libc6$/d' >"$work/depends"
for name in CLI11 RapidJSON $(cat "$work/depends"); do
  grep -qwF -- "$name" "$doc/THIRD-PARTY-NOTICES.txt" || fail "THIRD-PARTY-NOTICES.txt does not name $name"
done
echo "THIRD-PARTY-NOTICES.txt: names CLI11, RapidJSON and what the package depends on: $(paste -sd ' ' "$work/depends")"

# man renders the page without a complaint, and it holds every option of the help.
page=$work/unpacked/usr/share/man/man1/mv72-host.1.gz
MANWIDTH=100 man --warnings --no-hyphenation --no-justification -l "$page" >"$work/man.txt" 2>"$work/man.err" ||
  { cat "$work/man.err"; fail "man -l does not render the manual page"; }
[[ ! -s $work/man.err ]] || { cat "$work/man.err"; fail "man complains of the manual page"; }
grep -q '^ *mv72-host - run the MV72 survey import plug-in' "$work/man.txt" || fail "the manual page has no name line"
options=$({ "$linux/bin/mv72-host" --help && "$linux/bin/mv72-host" import --help && "$linux/bin/mv72-host" settings set --help; } |
  grep -o -- '--[a-z][a-z-]*' | sort -u)
for option in $options --format --strict; do
  grep -q -- "$option\b" "$work/man.txt" || fail "the manual page lacks $option"
done
echo "man -l: the manual page renders, with the $(wc -w <<<"$options") options of the help"
c_host unpacked "$work/unpacked/usr/lib/pkgconfig"

# dpkg's own install and removal, into a root of this test's own.
root=$work/root
dpkg_root=(dpkg --root="$root" --admindir="$root/var/lib/dpkg" --force-not-root --force-depends
  --force-script-chrootless --log=/dev/null)
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
"${dpkg_root[@]}" -i "$deb" >"$work/dpkg-install.log" 2>&1 ||
  { cat "$work/dpkg-install.log"; fail "dpkg -i"; }
"${dpkg_root[@]}" -s mv72 | grep -qx 'Status: install ok installed' || fail "dpkg does not list mv72 as installed"
"$root/usr/bin/mv72-host" --settings "$work/no-settings.ini" import </dev/null | grep -q 'Station Ст1' ||
  fail "the installed mv72-host does not import its bundled example"
c_host installed "$root/usr/lib/pkgconfig"
"${dpkg_root[@]}" -r mv72 >"$work/dpkg-remove.log" 2>&1 || { cat "$work/dpkg-remove.log"; fail "dpkg -r"; }
while read -r path; do
  [[ -d $root$path && ! -L $root$path ]] || [[ ! -e $root$path && ! -L $root$path ]] ||
    fail "$path is left after dpkg -r"
done <"$work/deb.list"
[[ ! -e $root/usr/lib/mv72 && ! -e $root/usr/include/mv72 ]] || fail "folders are left after dpkg -r"
echo "dpkg: installs into a root of its own, the hosts run from it, and -r leaves nothing of it"

# --- The Windows archive
cpack --config "$windows/CPackConfig.cmake" -B "$work/cpack-zip" >"$work/cpack-zip.log" 2>&1 ||
  { cat "$work/cpack-zip.log"; fail "cpack made no Windows archive"; }
top=mv72-${version}-windows
zip=$work/cpack-zip/$top.zip
[[ -f $zip ]] || fail "no $(basename "$zip")"
unzip -Z1 "$zip" | sed 's|/$||' >"$work/zip.list"
for arch in x64 x86; do
  expect_listed "$work/zip.list" "$top/$arch/MV72.dll" "$top/$arch/mv72-host.exe" \
    "$top/$arch/examples/traverse.txt" "$top/$arch/include/mv72/Plugin/Plugin.h" \
    "$top/$arch/lib/cmake/MV72/MV72Config.cmake"
done
expect_listed "$work/zip.list" "${documents[@]/#/$top/}" "$top/examples/hosts/c/host.c" \
  "$top/examples/hosts/cpp/host.cpp"
unzip -q "$zip" -d "$work/unzipped"
x64=$work/unzipped/$top/x64 x86=$work/unzipped/$top/x86
x86_64-w64-mingw32-objdump -f "$x64/MV72.dll" | grep -q 'file format pei-x86-64' || fail "x64/MV72.dll is not x64"
i686-w64-mingw32-objdump -f "$x86/MV72.dll" | grep -q 'file format pei-i386' || fail "x86/MV72.dll is not x86"
i686-w64-mingw32-objdump -f "$x86/mv72-host.exe" | grep -q 'file format pei-i386' || fail "x86/mv72-host.exe is not x86"
echo "$(basename "$zip"): x64 and x86 hold their library, mv72-host.exe and field books; the headers, the guides, the notices and the example hosts are there"

wine=("$source/cmake/wine-run.sh" "$windows/wine" win64)
(cd "$source" && "${wine[@]}" "$x64/mv72-host.exe" --settings "$work/no-settings.ini" import \
  examples/traverse.txt) >"$work/zip-import.out"
cmp "$work/zip-import.out" "$source/tests/expected/traverse.txt" ||
  fail "the unpacked x64 mv72-host.exe imports otherwise than tests/expected/traverse.txt"
"${wine[@]}" "$x64/mv72-host.exe" --settings "$work/no-settings.ini" import </dev/null |
  grep -q 'Station Ст1' || fail "the unpacked x64 mv72-host.exe does not find its bundled example"
echo "the unpacked x64 mv72-host.exe runs under wine with the library and field books beside it"

rm -rf "$work"
