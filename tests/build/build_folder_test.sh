#!/usr/bin/env bash
# A build folder keeps the compiler and the flags of its first configure. Configured again for
# another target, or after a first configure that stopped before it found its compiler, it
# stops with a message that says so, instead of building with the wrong ones; a fresh folder
# configures as ever. Usage: build_folder_test.sh SOURCE_DIR WORK
set -uo pipefail
source=$1
work=$2
rm -rf "$work"
mkdir -p "$work/bin"
options=(-DQUORVANE_GUI=OFF -DQUORVANE_TESTS=OFF -DQUORVANE_PACKAGING=OFF)

failures=0
check() {  # check DESCRIPTION OUTPUT COMMAND...
  local what=$1 output=$2
  shift 2
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what"
    printf '%s\n' "$output" | tail -n 15 | sed 's/^/    /'
    failures=$((failures + 1))
  fi
}

# This machine's compiler first, then the Windows toolchain in the same folder.
output=$(cmake -S "$source" -B "$work/host" "${options[@]}" 2>&1)
check "a folder for this machine configures" "$output" test $? -eq 0
output=$(cmake -S "$source" -B "$work/host" --toolchain "$source/cmake/windows-x86_64.cmake" \
               "${options[@]}" 2>&1)
status=$?
check "configured again for Windows, it stops and says why" "$output" \
  sh -c '[ "$1" -ne 0 ] && printf "%s" "$2" | tr -s " \n" " " | grep -qF "$3"' _ "$status" \
  "$output" "$work/host was configured for this machine (no toolchain file), not for windows-x86_64.cmake."

# A toolchain whose compiler is not installed yet, then is.
printf 'set(CMAKE_CXX_COMPILER quorvane-test-c++)\n' >"$work/toolchain.cmake"
output=$(PATH="$work/bin:$PATH" cmake -S "$source" -B "$work/early" \
               --toolchain "$work/toolchain.cmake" "${options[@]}" 2>&1)
check "without its compiler the configure fails" "$output" test $? -ne 0
ln -s "$(command -v c++)" "$work/bin/quorvane-test-c++"
output=$(PATH="$work/bin:$PATH" cmake -S "$source" -B "$work/early" \
               --toolchain "$work/toolchain.cmake" "${options[@]}" 2>&1)
status=$?
check "with it, the folder of the failed configure stops and says why" "$output" \
  sh -c '[ "$1" -ne 0 ] && printf "%s" "$2" | tr -s " \n" " " | grep -qF "$3"' _ "$status" \
  "$output" "$work/early holds empty Release compiler flags (CMAKE_CXX_FLAGS_RELEASE)"
output=$(PATH="$work/bin:$PATH" cmake -S "$source" -B "$work/fresh" \
               --toolchain "$work/toolchain.cmake" "${options[@]}" 2>&1)
check "a fresh folder with the same toolchain configures" "$output" test $? -eq 0
check "with the Release flags" "" \
  grep -q '^CMAKE_CXX_FLAGS_RELEASE:STRING=-O3 -DNDEBUG$' "$work/fresh/CMakeCache.txt"

rm -rf "$work"
[ "$failures" -eq 0 ]
