#!/usr/bin/env bash
# The Windows phase: cross-builds every program and suite with mingw-w64, warnings as errors,
# and runs the suites under wine through the toolchain's emulator. Prints how long it took.
set -euo pipefail
cd "$(dirname "$0")/../.."
start=$SECONDS

bash .ci/install-deps windows-test

export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvane/wine}
export WINEDEBUG=-all
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  # wineboot returns while the new prefix's services still set it up; a test that starts
  # meanwhile finds no common controls and cannot start programs.
  wineserver -w
fi
# What this run starts it also ends, and nothing else; a helper that ended early leaves the
# outcome to the tests.
cleanup=()
trap 'for step in "${cleanup[@]}"; do eval "$step" || true; done' EXIT

# The window's tests open real windows: an X server of their own, with a window manager, for
# without one wine waits 2 s for every window that closes. Started before the wine server, so
# that wine finds the display.
if [ -z "${QUORVANE_WINDOWS_DISPLAY:-}" ]; then
  . tests/xvfb.sh
  start_xvfb || { echo "Xvfb did not start" >&2; kill "$xvfb_pid" 2>/dev/null; exit 1; }
  cleanup=("kill $xvfb_pid 2>/dev/null; wait $xvfb_pid 2>/dev/null" "${cleanup[@]}")
  export DISPLAY=$xvfb_display
  openbox >/dev/null 2>&1 &
  openbox_pid=$!
  cleanup=("kill $openbox_pid 2>/dev/null; wait $openbox_pid 2>/dev/null" "${cleanup[@]}")
else
  export DISPLAY=$QUORVANE_WINDOWS_DISPLAY
fi

# One wine server for the whole run, or each test program pays for starting wine afresh. One
# that already runs for this prefix is somebody else's and stays.
if wineserver -p 2>/dev/null; then
  cleanup=("wineserver -k 2>/dev/null || true" "${cleanup[@]}")
fi
# Wine's own services start with the first program and live as long as the server; started
# here, they hold no test's output open, which ctest would wait for. A test program that
# crashes ends at once rather than behind wine's crash dialog, which nobody answers here.
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
  </dev/null >/dev/null 2>&1

build=${QUORVANE_WINDOWS_BUILD_DIR:-build-windows}
jobs=${QUORVANE_JOBS:-$(nproc)}
# Release, as the installer and the zip ship, in every folder alike: a folder first configured
# with another build type would otherwise keep it and build what CI does not.
cmake -S . -B "$build" --toolchain cmake/windows-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
      -DQUORVANE_WERROR=ON
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs"

echo "Windows phase: $((SECONDS - start)) s"
