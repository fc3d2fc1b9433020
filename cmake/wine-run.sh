#!/bin/sh
# Runs a Windows program under wine as a Russian system (OEM code page 866).
# Usage: wine-run.sh PREFIX PROGRAM [ARG...]
prefix=$1
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all LC_ALL=ru_RU.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml="
exec wine "$@"
