#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when run as root.
# Packages already present are left alone; without root it only reports what is missing.
# Usage: install-deps.sh [--run]   (--run: only what a Linux build of MV72.so and mv72-host needs)
set -euo pipefail

packages=(cmake ninja-build g++ libcli11-dev rapidjson-dev libproj-dev)
if [[ ${1:-} != --run ]]; then
  packages+=(
    clang libclang-rt-14-dev
    libgtest-dev googletest libxml2-dev
    g++-mingw-w64-x86-64 mingw-w64-tools binutils-mingw-w64-x86-64
    g++-mingw-w64-i686 binutils-mingw-w64-i686
    wine wine64 wine32:i386 locales
    python3 time tmux valgrind
    gdal-bin proj-bin libxml2-utils librsvg2-bin chromium poppler-utils fonts-dejavu-core
    dpkg-dev file lintian pkgconf zip unzip help2man man-db
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  if [[ $(id -u) -eq 0 ]]; then
    export DEBIAN_FRONTEND=noninteractive
    # 32-bit wine comes from the i386 architecture.
    [[ ${1:-} == --run ]] || dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  else
    echo "missing packages (run as root to install): ${missing[*]}" >&2
    exit 1
  fi
fi

[[ ${1:-} != --run ]] || exit 0

# The Windows tests run under wine with a Russian system locale, whose OEM code page is 866.
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  if [[ $(id -u) -eq 0 ]]; then
    sed -i 's/^# *\(ru_RU.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^ru_RU.UTF-8 UTF-8' /etc/locale.gen || echo 'ru_RU.UTF-8 UTF-8' >>/etc/locale.gen
    locale-gen >/dev/null
  else
    echo "locale ru_RU.UTF-8 is missing (run as root to generate it)" >&2
    exit 1
  fi
fi
