#!/usr/bin/env bash
# Installs QuorvaneSetup silently under wine into a prefix of its own, checks what it put in
# place and that quorvane-pack runs from there, then uninstalls silently and checks that all
# of it is gone. Usage: installer_test.sh SETUP.exe
set -euo pipefail
setup=$(realpath "$1")

export WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-setup-XXXXXX")
export WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
wineboot -i >/dev/null 2>&1
wineserver -w

failures=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

folder="$WINEPREFIX/drive_c/Program Files/Quorvane"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quorvane.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvane'

wine "$setup" /S
wineserver -w
check "the window is installed" test -f "$folder/Quorvane.exe"
check "quorvane-pack is installed" test -f "$folder/quorvane-pack.exe"
check "the Start menu shortcut is there" test -f "$shortcut"
check "the shortcut starts the installed window" \
  grep -aqF 'C:\Program Files\Quorvane\Quorvane.exe' "$shortcut"
check "the uninstaller is registered" \
  sh -c "wine reg query '$key' /v UninstallString 2>/dev/null | grep -q 'Uninstall.exe'"
version=$(cd "$folder" && wine ./quorvane-pack.exe --version 2>&1 | tr -d '\r')
check "quorvane-pack --version runs from the install folder (said: $version)" \
  grep -q '1\.0\.0\.1' <<<"$version"

# The uninstaller runs a copy of itself from the temporary folder and returns at once.
wine "$folder/Uninstall.exe" /S
wineserver -w
check "the install folder is gone" test ! -e "$folder"
check "the shortcut is gone" test ! -e "$shortcut"
check "the uninstall entry is gone" sh -c "! wine reg query '$key' >/dev/null 2>&1"

[ "$failures" -eq 0 ]
