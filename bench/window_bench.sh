#!/usr/bin/env bash
# Runs the window benchmark under Qt's offscreen platform and, where Xvfb is installed, on an
# X server of its own with no window manager.
#
#   bash bench/window_bench.sh [BUILD_DIR] [RUNS]    (default build-bench, 11 runs)
#
# BUILD_DIR is a build configured with -DQUORVANE_BENCH=ON, best a Release one:
#   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUORVANE_BENCH=ON -DQUORVANE_TESTS=OFF
#   cmake --build build-bench -j --target window_bench
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
runs=${2:-11}
bench=$build/bench/window_bench
runtime=$(mktemp -d)
chmod 700 "$runtime"
xvfb_pid=
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$runtime"' EXIT

status=0
XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=offscreen "$bench" "$runs" || status=1

if command -v Xvfb >/dev/null; then
  . tests/xvfb.sh
  start_xvfb || { echo "platform xcb: Xvfb did not start"; exit 1; }
  DISPLAY=$xvfb_display XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=xcb \
    "$bench" "$runs" || status=1
else
  echo "platform xcb: skipped, no Xvfb (apt-get install xvfb)"
fi
exit $status
