#!/usr/bin/env bash
# Installs QuorvaneSetup silently under wine into a prefix of its own and checks what it put in
# place: the programs, the uninstall entry and a Start menu shortcut that starts the window in
# the user's Documents (started for real when there is a display). Uninstalls silently and
# checks that all of it is gone, the folder too; then installs again, leaves files of the
# user's own in the folder and checks that uninstalling removes all but those.
# Usage: installer_test.sh SETUP.exe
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
# Wine links Documents to the home folder; a folder of its own tells the two apart.
profile=$(wine cmd /c 'echo %USERPROFILE%' </dev/null 2>/dev/null | tr -d '\r')
documents=$(winepath -u "$profile\Documents" 2>/dev/null)
rm -f "$documents" && mkdir -p "$documents"

install() {
  wine "$setup" /S
  wineserver -w
}
uninstall() {  # The uninstaller runs a copy of itself from the temporary folder and returns.
  wine "$folder/Uninstall.exe" /S
  wineserver -w
}
# The Windows process of our prefix whose command line holds $1, if any.
process_of() {
  local pid
  for pid in $(pgrep -f "$1"); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
      { echo "$pid"; return 0; }
  done
  return 1
}
# The shortcut as the shell starts it; the window's folder is where wine put the process.
starts_in_documents() {
  wine start "C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Quorvane.lnk" \
    </dev/null >/dev/null 2>&1 || return 1
  local pid= cwd=
  for _ in $(seq 1 100); do
    pid=$(process_of 'Quorvane\\Quorvane.exe') && break
    sleep 0.1
  done
  [ -n "$pid" ] && cwd=$(readlink "/proc/$pid/cwd")
  echo "    the window started in ${cwd:-(no window)}"
  wine taskkill /f /im Quorvane.exe >/dev/null 2>&1 || kill "$pid" 2>/dev/null || true
  wineserver -w
  [ "$cwd" = "$(realpath "$documents")" ]
}

install
check "the window is installed" test -f "$folder/Quorvane.exe"
check "quorvane-pack is installed" test -f "$folder/quorvane-pack.exe"
check "the server quorvane-pack serve starts is installed beside it" \
  test -f "$folder/quorvane-serve.exe"
check "the readme, with cpp-httplib's licence, is installed" \
  grep -q 'cpp-httplib' "$folder/README.txt"
check "the Start menu shortcut is there" test -f "$shortcut"
check "the shortcut starts the installed window" \
  grep -aqF 'C:\Program Files\Quorvane\Quorvane.exe' "$shortcut"
# Stored in UTF-16 and expanded by the shell for whoever starts it.
check "the shortcut's working folder is the user's Documents" \
  env LC_ALL=C grep -aqP '%\x00U\x00S\x00E\x00R\x00P\x00R\x00O\x00F\x00I\x00L\x00E\x00%\x00\\\x00D\x00o\x00c\x00u\x00m\x00e\x00n\x00t\x00s\x00\x00\x00' "$shortcut"
if [ -n "${DISPLAY:-}" ]; then
  check "started from the Start menu, the window is in the user's Documents" starts_in_documents
else
  echo "skipped: starting the shortcut (no DISPLAY for the window)"
fi
check "the uninstaller is registered" \
  sh -c "wine reg query '$key' /v UninstallString 2>/dev/null | grep -q 'Uninstall.exe'"
version=$(cd "$folder" && wine ./quorvane-pack.exe --version 2>&1 | tr -d '\r')
check "quorvane-pack --version runs from the install folder (said: $version)" \
  grep -q '1\.0\.0\.1' <<<"$version"

uninstall
check "the install folder is gone" test ! -e "$folder"
check "the shortcut is gone" test ! -e "$shortcut"
check "the uninstall entry is gone" sh -c "! wine reg query '$key' >/dev/null 2>&1"

# An image the window wrote there, and a folder of the user's: theirs, and left alone.
install
printf 'image' >"$folder/a.bin"
mkdir "$folder/site" && printf '<p>hi</p>' >"$folder/site/index.htm"
uninstall
left=$(cd "$folder" 2>/dev/null && find . -mindepth 1 | sort | tr '\n' ' ')
check "with files of the user's in it, only those are left (left: ${left:-nothing})" \
  test "$left" = "./a.bin ./site ./site/index.htm "
check "they are unchanged" \
  sh -c 'test "$(cat "$1/a.bin")" = image && test "$(cat "$1/site/index.htm")" = "<p>hi</p>"' _ \
  "$folder"
check "and the shortcut and the uninstall entry are gone all the same" \
  sh -c "test ! -e '$shortcut' && ! wine reg query '$key' >/dev/null 2>&1"

[ "$failures" -eq 0 ]
