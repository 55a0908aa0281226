#!/usr/bin/env bash
# Checks that a Windows exe imports no DLL but the ones named: Windows' own, which every
# Windows machine has, so the exe runs from any folder without a runtime beside it.
# Usage: imports.sh EXE DLL...
set -euo pipefail
exe=$1
shift
imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
status=0
while read -r dll; do
  allowed=no
  for wanted in "$@"; do
    [ "${dll,,}" = "${wanted,,}" ] && allowed=yes
  done
  if [ "$allowed" = yes ]; then
    echo "PASS: $exe imports $dll"
  else
    echo "FAIL: $exe imports $dll, which is not one of: $*"
    status=1
  fi
done <<<"$imports"
exit $status
