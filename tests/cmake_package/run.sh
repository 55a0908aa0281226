#!/usr/bin/env bash
# Builds the consumer project, a firmware build that makes its web image with
# quorvane_add_image(), against one Quorvane package, and checks the images it makes, when it
# makes them again and how a refused list fails the build. Also checks which versions the
# package accepts.
#
# Usage: run.sh WORK PACKAGE_DIR PACKER [CMAKE_ARGUMENT...]
#   WORK          a folder the check may empty and fill
#   PACKAGE_DIR   the folder find_package must take the package from
#   PACKER        the quorvane-pack the package must name
#   the CMake arguments, if any, tell find_package where to look.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$1
package_dir=$2
packer=$3
shift 3
find_args=("$@")

failed=0
pass() { echo "PASS: $1"; }
fail() {
  echo "FAIL: $1"
  [ $# -gt 1 ] && [ -n "$2" ] && printf '%s\n' "$2" | sed 's/^/    /'
  failed=1
}
finish() {
  [ "$failed" -eq 0 ] && exit 0
  exit 1
}

hex() { od -An -v -tx1 "$1" 2>/dev/null | tr -d ' \n'; }
# A file's inode and modification time to the nanosecond: a rewrite changes the pair.
written() { stat -c '%i %.9Y' "$1" 2>/dev/null; }

# index.htm (10 bytes) and logo.gif (3 bytes): an image of 333 bytes (0x14d) in 337.
web_hex="0000014d""02000000""4d010000""$(printf '20%.0s' $(seq 1 12))"
web_hex+="40010000""0a000000""696e6465782e68746d002020"
web_hex+="4a010000""03000000""6c6f676f2e67696600202020"
web_hex+="$(printf '20%.0s' $(seq 1 260))"
web_hex+="3c703e68693c2f703e0a""474946"
# logo.gif alone: an image of 323 bytes (0x143) in 327.
logo_hex="00000143""01000000""43010000""$(printf '20%.0s' $(seq 1 12))"
logo_hex+="40010000""03000000""6c6f676f2e67696600202020"
logo_hex+="$(printf '20%.0s' $(seq 1 280))"
logo_hex+="474946"

rm -rf "$work"
mkdir -p "$work"
cp -R "$here/consumer" "$work/src"
src=$work/src
build=$work/build
web=$build/web/a.bin
logo=$build/web/images/logo.bin

if ! log=$(cmake -S "$src" -B "$build" "${find_args[@]}" 2>&1); then
  fail "consumer configures" "$log"
  finish
fi
found=$(cat "$build/found.txt")
wanted="$package_dir"$'\n'"$packer"$'\n'"$web $logo"
if [ "$found" = "$wanted" ]; then
  pass "find_package takes $package_dir; the target property and variables name the images"
else
  fail "find_package takes the package wanted" "wanted:
$wanted
found:
$found"
fi

# The firmware alone: its dependency on the image target makes the image first.
log=$(cmake --build "$build" --target firmware 2>&1)
status=$?
if [ $status -eq 0 ] && grep -q -F "Packing the web image $web" <<<"$log" &&
   [ "$(hex "$web")" = "$web_hex" ] && [ "$(hex "$build/firmware.bin")" = "$web_hex" ]; then
  pass "building the firmware makes a.bin first, its bytes as expected"
else
  fail "building the firmware makes a.bin first" "exit $status
expected $web_hex
a.bin    $(hex "$web")
firmware $(hex "$build/firmware.bin")
$log"
fi

log=$(cmake --build "$build" 2>&1)
status=$?
if [ $status -eq 0 ] && [ "$(hex "$logo")" = "$logo_hex" ]; then
  pass "the image target is built by default: images/logo.bin, bytes as expected"
else
  fail "images/logo.bin" "exit $status
expected $logo_hex
actual   $(hex "$logo")
$log"
fi

web_written=$(written "$web")
logo_written=$(written "$logo")
log=$(cmake --build "$build" 2>&1)
status=$?
if [ $status -eq 0 ] && ! grep -q 'Packing' <<<"$log" &&
   [ "$(written "$web")" = "$web_written" ] && [ "$(written "$logo")" = "$logo_written" ]; then
  pass "nothing touched: the next build leaves both images alone"
else
  fail "nothing touched: the next build leaves both images alone" "exit $status
$log"
fi

touch "$src/web/index.htm"
log=$(cmake --build "$build" 2>&1)
status=$?
if [ $status -eq 0 ] && grep -q -F "Packing the web image $web" <<<"$log" &&
   ! grep -q -F "Packing the web image $logo" <<<"$log" &&
   [ "$(written "$web")" != "$web_written" ] && [ "$(written "$logo")" = "$logo_written" ] &&
   [ "$(hex "$web")" = "$web_hex" ]; then
  pass "touched index.htm: a.bin is made again, logo.bin is left alone"
else
  fail "touched index.htm: a.bin is made again, logo.bin is left alone" "exit $status
$log"
fi

# The list file's image: the same bytes as the FILES form; made again when a listed file or the
# list changes, and a file the list names only since the change is depended on too.
listed=$build/web/listed.bin
list=$src/web/web.txt
# index.htm alone: an image of 330 bytes (0x14a) in 334.
index_hex="0000014a""01000000""4a010000""$(printf '20%.0s' $(seq 1 12))"
index_hex+="40010000""0a000000""696e6465782e68746d002020"
index_hex+="$(printf '20%.0s' $(seq 1 280))"
index_hex+="3c703e68693c2f703e0a"
listed_checks() {
  [ "$(hex "$listed")" = "$web_hex" ] || { echo "LIST image $(hex "$listed")"; return 1; }
  local before
  before=$(written "$listed")
  cmake --build "$build" >/dev/null 2>&1 && [ "$(written "$listed")" = "$before" ] ||
    { echo "made again with nothing changed"; return 1; }
  touch "$src/web/logo.gif"
  cmake --build "$build" >/dev/null 2>&1 && [ "$(written "$listed")" != "$before" ] ||
    { echo "not made again after logo.gif changed"; return 1; }
  printf '# index.htm alone\r\nindex.htm\r\n' >"$list"
  cmake --build "$build" >/dev/null 2>&1 && [ "$(hex "$listed")" = "$index_hex" ] ||
    { echo "changed list (index.htm alone): $(hex "$listed")"; return 1; }
  printf 'x' >"$src/web/new.htm"
  touch -d '2000-01-01' "$src/web/new.htm"
  printf 'index.htm\nnew.htm\n' >"$list"
  cmake --build "$build" >/dev/null 2>&1 && [ "$(hex "$listed" | cut -c1-8)" = 0000014b ] ||
    { echo "new.htm not packed: $(hex "$listed")"; return 1; }
  before=$(written "$listed")
  touch "$src/web/new.htm"
  cmake --build "$build" >/dev/null 2>&1 && [ "$(written "$listed")" != "$before" ] ||
    { echo "new.htm, listed since the last configure, is not depended on"; return 1; }
  printf 'index.htm\ncaf\xe9.htm\n' >"$list"
  local log
  log=$(cmake --build "$build" 2>&1)
  if [ $? -eq 0 ] || ! grep -q -F "quorvane-pack: $list: line 2 is not UTF-8" <<<"$log" ||
     [ -e "$listed" ]; then
    echo "a bad line: $log"
    return 1
  fi
  # A file listed before it is there: the packer's message, and once it is there, a dependency.
  printf 'index.htm\nlater.htm\n' >"$list"
  log=$(cmake --build "$build" 2>&1)
  if [ $? -eq 0 ] || ! grep -q -F "quorvane-pack: $src/web/later.htm was not found." <<<"$log"
  then
    echo "a file not there yet: $log"
    return 1
  fi
  printf 'y' >"$src/web/later.htm"
  cmake --build "$build" >/dev/null 2>&1 && [ "$(hex "$listed" | cut -c1-8)" = 0000014b ] ||
    { echo "later.htm, there now, not packed: $(hex "$listed")"; return 1; }
  before=$(written "$listed")
  touch "$src/web/later.htm"
  cmake --build "$build" >/dev/null 2>&1 && [ "$(written "$listed")" != "$before" ] ||
    { echo "later.htm, there now, is not depended on"; return 1; }
  cp "$here/consumer/web/web.txt" "$list"
  rm -f "$src/web/new.htm" "$src/web/later.htm"
  cmake --build "$build" >/dev/null 2>&1 && [ "$(hex "$listed")" = "$web_hex" ] ||
    { echo "the list restored: $(hex "$listed")"; return 1; }
}
if details=$(listed_checks 2>&1); then
  pass "LIST gives the FILES form's bytes; a changed list or listed file makes it again"
else
  fail "LIST gives the FILES form's bytes; a changed list or listed file makes it again" \
       "$details"
fi

# A 13-byte name, added to the list as a file older than the image: the changed list alone
# must make the image again.
printf 'x' >"$src/web/abcdefghi.htm"
touch -d '2000-01-01' "$src/web/abcdefghi.htm"
refused=yes
details=""
if ! log=$(cmake -S "$src" -B "$build" -DWEB_EXTRA=abcdefghi.htm 2>&1); then
  refused=no
  details=$log
fi
for attempt in first second; do
  [ "$refused" = yes ] || break
  log=$(cmake --build "$build" 2>&1)
  status=$?
  if [ $status -eq 0 ] || ! grep -q -F 'quorvane-pack: There is too long file name.' <<<"$log" ||
     [ -e "$web" ]; then
    refused=no
    details="$attempt build: exit $status, a.bin $([ -e "$web" ] || echo "not ")there
$log"
  fi
done
if [ "$refused" = yes ]; then
  pass "a 13-byte name fails the build, and the next one, with the packer's message; no a.bin"
else
  fail "a 13-byte name fails the build with the packer's message" "$details"
fi

if log=$(cmake -S "$src" -B "$build" -DWEB_EXTRA= 2>&1 && cmake --build "$build" 2>&1) &&
   [ "$(hex "$web")" = "$web_hex" ]; then
  pass "the name taken out again: the build makes a.bin as before"
else
  fail "the name taken out again: the build makes a.bin as before" "$log"
fi

# STRICT: pages whose references all resolve pack as before; a page that names a file the
# image lacks fails the build with the finding and leaves no image; without STRICT it packs.
printf '<img src="Logo.gif">\n' >"$src/web/broken.htm"
if log=$(cmake -S "$src" -B "$build" -DWEB_OPTIONS=STRICT 2>&1 && cmake --build "$build" 2>&1) &&
   [ "$(hex "$web")" = "$web_hex" ]; then
  pass "STRICT: pages that name only packed files make a.bin as before"
else
  fail "STRICT: pages that name only packed files make a.bin as before" "$log"
fi
finding="quorvane-pack: $src/web/broken.htm:1: \"Logo.gif\": no entry of that name (\"logo.gif\" differs only in case)"
cmake -S "$src" -B "$build" -DWEB_EXTRA=broken.htm >/dev/null 2>&1
log=$(cmake --build "$build" 2>&1)
status=$?
if [ $status -ne 0 ] && grep -q -F "$finding" <<<"$log" && [ ! -e "$web" ]; then
  pass "STRICT: a reference to Logo.gif fails the build with the finding; no a.bin"
else
  fail "STRICT: a reference to Logo.gif fails the build with the finding" "exit $status
$log"
fi
if log=$(cmake -S "$src" -B "$build" -DWEB_OPTIONS= 2>&1 && cmake --build "$build" 2>&1) &&
   [ -e "$web" ]; then
  pass "without STRICT the same list packs"
else
  fail "without STRICT the same list packs" "$log"
fi
cmake -S "$src" -B "$build" -DWEB_EXTRA= >/dev/null 2>&1

# Calls that name no file stop the configuration, naming the call.
mkdir -p "$work/bad"
printf 'index.htm\n' >"$work/bad/web.txt"
for call in "web OUTPUT FILES index.htm|OUTPUT names no file" "web FILES|FILES names no file" \
            "web OUTPUT x.bin|FILES names no file" "web LIST|LIST names no file" \
            "web LIST web.txt FILES index.htm|give FILES or LIST, not both" \
            "web LIST gone.txt|LIST gone.txt was not found"; do
  arguments=${call%%|*}
  message="quorvane_add_image(web): ${call#*|}"
  printf '%s\n' "cmake_minimum_required(VERSION 3.25)" "project(Bad LANGUAGES NONE)" \
         "find_package(Quorvane 1.0 REQUIRED)" "quorvane_add_image($arguments)" \
         >"$work/bad/CMakeLists.txt"
  rm -rf "$work/bad/build"
  log=$(cmake -S "$work/bad" -B "$work/bad/build" "${find_args[@]}" 2>&1)
  status=$?
  if [ $status -ne 0 ] && grep -q -F "$message" <<<"$log"; then
    pass "quorvane_add_image($arguments) stops with \"$message\""
  else
    fail "quorvane_add_image($arguments) stops with \"$message\"" "exit $status
$log"
  fi
done

# SameMajorVersion, and any pointer size: the packer runs on the build host whatever the
# device's architecture.
versions=("1.0" "1.0 -DCMAKE_SIZEOF_VOID_P=4" "1" "2.0 refused" "0.9 refused")
for case in "${versions[@]}"; do
  read -r wanted extra <<<"$case"
  args=(-DWANTED="$wanted")
  refused=no
  if [ "$extra" = refused ]; then
    refused=yes
  elif [ -n "$extra" ]; then
    args+=("$extra")
  fi
  rm -rf "$work/version"
  log=$(cmake -S "$here/version" -B "$work/version" "${args[@]}" "${find_args[@]}" 2>&1)
  status=$?
  if [ "$refused" = no ] && [ $status -eq 0 ]; then
    pass "find_package(Quorvane $wanted) ${extra:+with $extra }accepts $package_dir"
  elif [ "$refused" = yes ] && [ $status -ne 0 ] &&
       grep -q -F "compatible with requested version \"$wanted\"" <<<"$log"; then
    pass "find_package(Quorvane $wanted) refuses the package as incompatible"
  else
    fail "find_package(Quorvane $wanted) ${extra}" "exit $status
$log"
  fi
done

finish
