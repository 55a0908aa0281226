#!/usr/bin/env bash
# The Windows phase: cross-builds every program and suite with mingw-w64, warnings as errors,
# and runs the suites under wine through the toolchain's emulator. Prints how long it took.
set -euo pipefail
cd "$(dirname "$0")/../.."
start=$SECONDS

bash .ci/install-deps windows

export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvane/wine}
export WINEDEBUG=-all
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
fi
# One wine server for the whole run, or each test program pays for starting wine afresh. One
# that already runs for this prefix is somebody else's and stays.
if wineserver -p 2>/dev/null; then
  trap 'wineserver -k 2>/dev/null || true' EXIT
fi
# Wine's own services start with the first program and live as long as the server; started
# here, they hold no test's output open, which ctest would wait for.
wine cmd /c exit </dev/null >/dev/null 2>&1

build=${QUORVANE_WINDOWS_BUILD_DIR:-build-windows}
jobs=${QUORVANE_JOBS:-$(nproc)}
cmake -S . -B "$build" --toolchain cmake/windows-x86_64.cmake -DQUORVANE_WERROR=ON
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs"

echo "Windows phase: $((SECONDS - start)) s"
