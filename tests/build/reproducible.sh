#!/usr/bin/env bash
# Builds the release artifacts twice from the commit checked out here, each time in a clone of
# its own at another path, as a user would (README: Install, Windows), and checks
# that every artifact comes out byte for byte the same: the Debian package, the Windows
# programs as they ship, the portable zip and the installer. Also checks that what ships is
# stripped. Prints each artifact's SHA-256. Uncommitted changes are not in the clones.
# Usage: reproducible.sh [WORK]  (default: a temporary folder, removed at the end)
set -uo pipefail
cd "$(dirname "$0")/../.."
source_dir=$PWD
commit=$(git rev-parse HEAD) || { echo "FAILED: not a git checkout"; exit 1; }
work=${1:-$(mktemp -d "${TMPDIR:-/tmp}/quorvane-reproducible-XXXXXX")}
[ $# -gt 0 ] || trap 'rm -rf "$work"' EXIT
jobs=${QUORVANE_JOBS:-$(nproc)}
version=$(sed -n 's/^project(Quorvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

bash .ci/install-deps test >/dev/null || { echo "FAILED: installing the build tools"; exit 1; }

failures=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

# build FOLDER: a clone of the commit in FOLDER/quorvane, its Linux package and Windows
# artifacts built in it; the build's output goes to FOLDER/build.log.
build() {
  local tree=$1/quorvane
  rm -rf "$1" && mkdir -p "$1" &&
    git clone -q --no-checkout "$source_dir" "$tree" &&
    git -C "$tree" checkout -q --detach "$commit" &&
    (cd "$tree" &&
       cmake -S . -B build-pack -DQUORVANE_TESTS=OFF &&
       cmake --build build-pack -j"$jobs" &&
       (cd build-pack && cpack) &&
       cmake -S . -B build-windows --toolchain cmake/windows-x86_64.cmake -DQUORVANE_TESTS=OFF &&
       cmake --build build-windows -j"$jobs") >"$1/build.log" 2>&1 ||
    { echo "FAILED: the build in $1"; tail -n 30 "$1/build.log" | sed 's/^/    /'; return 1; }
}

first=$work/first
second=$work/the-second-build
build "$first" && build "$second" || exit 1

artifacts=("build-pack/quorvane_${version}_$(dpkg --print-architecture).deb"
           "build-windows/release/Quorvane-$version-windows/Quorvane.exe"
           "build-windows/release/Quorvane-$version-windows/quorvane-pack.exe"
           "build-windows/release/Quorvane-$version-windows/quorvane-serve.exe"
           "build-windows/Quorvane-$version-windows.zip"
           "build-windows/QuorvaneSetup-$version.exe")
for artifact in "${artifacts[@]}"; do
  a=$(sha256sum <"$first/quorvane/$artifact" 2>/dev/null | cut -d' ' -f1)
  b=$(sha256sum <"$second/quorvane/$artifact" 2>/dev/null | cut -d' ' -f1)
  echo "sha256 $a $artifact"
  [ "$a" = "$b" ] || echo "sha256 $b $artifact (second build)"
  check "$artifact is the same in both builds" test -n "$a" -a "$a" = "$b"
done

tree=$first/quorvane
for exe in Quorvane.exe quorvane-pack.exe quorvane-serve.exe; do
  shipped=$tree/build-windows/release/Quorvane-$version-windows/$exe
  check "$exe as it ships has no symbols or debug sections" \
    sh -c '! x86_64-w64-mingw32-objdump -h "$1" | grep -q "\.debug" &&
           x86_64-w64-mingw32-nm "$1" 2>&1 | grep -q "no symbols"' _ "$shipped"
done
check "the Windows programs are a Release build" \
  grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$tree/build-windows/CMakeCache.txt"
unpacked=$work/deb
dpkg-deb -x "$tree/${artifacts[0]}" "$unpacked"
for program in bin/Quorvane bin/quorvane-pack libexec/quorvane/quorvane-serve; do
  check "$program in the package is stripped" \
    sh -c 'file -b "$1" | grep -q ", stripped"' _ "$unpacked/usr/$program"
done
check "the Linux programs are a Release build" \
  grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$tree/build-pack/CMakeCache.txt"

[ "$failures" -eq 0 ]
