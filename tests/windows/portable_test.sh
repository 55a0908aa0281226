#!/usr/bin/env bash
# Unpacks the portable zip into a folder of its own and checks that it holds the two programs
# as built and the README, in one folder, and nothing else, and that quorvane-pack runs from
# there. Usage: portable_test.sh ZIP Quorvane.exe quorvane-pack.exe README.md
set -euo pipefail
zip=$(realpath "$1")
window=$2 pack=$3 readme=$4
here=$(cd "$(dirname "$0")" && pwd)

unpacked=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-portable-XXXXXX")
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$zip")

failures=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

name=$(basename "$zip" .zip)
folder=$unpacked/$name
contents=$(cd "$unpacked" && find . -mindepth 1 | sort | tr '\n' ' ')
expected=$(printf '%s\n' "./$name" "./$name/Quorvane.exe" "./$name/README.md" \
  "./$name/quorvane-pack.exe" | sort | tr '\n' ' ')
check "the zip holds one folder with the two programs and the README (holds: $contents)" \
  test "$contents" = "$expected"
check "the window is the one built" cmp -s "$folder/Quorvane.exe" "$window"
check "quorvane-pack is the one built" cmp -s "$folder/quorvane-pack.exe" "$pack"
check "the README is the tree's" cmp -s "$folder/README.md" "$readme"
version=$(cd "$folder" && bash "$here/wine-run.sh" ./quorvane-pack.exe --version \
  </dev/null 2>&1 | tr -d '\r')
check "quorvane-pack --version runs from the unpacked folder (said: $version)" \
  grep -q '1\.0\.0\.1' <<<"$version"

[ "$failures" -eq 0 ]
