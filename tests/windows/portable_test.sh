#!/usr/bin/env bash
# Unpacks the portable zip into a folder of its own and checks that it holds the two programs
# and quorvane-serve as they ship and the Windows readme, with CRLF line ends, in one folder,
# and nothing else, and that quorvane-pack runs from there and finds its server beside it.
# Usage: portable_test.sh ZIP Quorvane.exe quorvane-pack.exe quorvane-serve.exe README.txt
set -euo pipefail
zip=$(realpath "$1")
window=$2 pack=$3 serve=$4 readme=$5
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
expected=$(printf '%s\n' "./$name" "./$name/Quorvane.exe" "./$name/README.txt" \
  "./$name/quorvane-pack.exe" "./$name/quorvane-serve.exe" | sort | tr '\n' ' ')
check "the zip holds one folder with the programs and the readme (holds: $contents)" \
  test "$contents" = "$expected"
check "the window is the one that ships" cmp -s "$folder/Quorvane.exe" "$window"
check "quorvane-pack is the one that ships" cmp -s "$folder/quorvane-pack.exe" "$pack"
check "quorvane-serve is the one that ships" cmp -s "$folder/quorvane-serve.exe" "$serve"
crlf_readme() {  # the tree's readme, with a CR before every LF and nowhere else
  sed 's/\r$//' "$folder/README.txt" | cmp -s - "$readme" &&
    [ "$(tr -cd '\r' <"$folder/README.txt" | wc -c)" -eq "$(wc -l <"$folder/README.txt")" ]
}
check "the readme is the tree's, every line ending in CRLF" crlf_readme
version=$(cd "$folder" && bash "$here/wine-run.sh" ./quorvane-pack.exe --version \
  </dev/null 2>&1 | tr -d '\r')
check "quorvane-pack --version runs from the unpacked folder (said: $version)" \
  grep -q '1\.0\.0\.1' <<<"$version"
# The server's own report on an image that is not there: quorvane-pack found it and handed over.
said=$(cd "$folder" && { bash "$here/wine-run.sh" ./quorvane-pack.exe serve none.bin \
  </dev/null 2>&1 || true; } | tr -d '\r')
check "quorvane-pack serve starts the server beside it (said: $said)" \
  test "$said" = "quorvane-pack: none.bin was not found."

[ "$failures" -eq 0 ]
