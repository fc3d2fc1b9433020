#!/bin/sh
# The Linux library exports CreatePlugin and no other symbol of ours.
set -eu
symbols=$(nm -D --defined-only "$1" | awk '{print $3}' | sort)
if [ "$symbols" != "CreatePlugin" ]; then
  echo "unexpected exports of $1:" >&2
  echo "$symbols" >&2
  exit 1
fi
echo "1 passed, 0 failed"
