#!/usr/bin/env bash
# Runs the window benchmark under Qt's offscreen platform and, where Xvfb is installed, on an
# X server of its own with no window manager; there it also runs the benchmark as the window
# was before its core (BASELINE, a commit, built beside this build), in turn with this one, and
# prints how the two compare: this window's click to "Complete" against the baseline's, and its
# start against a bare Qt dialog with the same widgets.
#
#   bash bench/window_bench.sh [BUILD_DIR] [RUNS] [BASELINE]
#       (default build-bench, 11 runs, c592dc7: the window before it had one core; "none" runs
#        no baseline)
#
# BUILD_DIR is a build configured with -DQUORVANE_BENCH=ON, best a Release one:
#   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUORVANE_BENCH=ON -DQUORVANE_TESTS=OFF
#   cmake --build build-bench -j --target window_bench
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
runs=${2:-11}
baseline=${3:-c592dc7}
bench=$build/bench/window_bench
rounds=3
runtime=$(mktemp -d)
chmod 700 "$runtime"
xvfb_pid=
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$runtime"' EXIT

# The baseline's sources in a worktree inside the build folder, built once, like this build.
baseline_bench=
if [ "$baseline" != none ]; then
  sources=$build/baseline-$baseline
  if [ ! -d "$sources" ]; then
    git worktree add --detach "$sources" "$baseline" >/dev/null
  fi
  if [ ! -x "$sources/build/bench/window_bench" ]; then
    cmake -S "$sources" -B "$sources/build" -DCMAKE_BUILD_TYPE=Release -DQUORVANE_BENCH=ON \
      -DQUORVANE_TESTS=OFF -DQUORVANE_PACKAGING=OFF >/dev/null
    cmake --build "$sources/build" -j"$(nproc)" --target window_bench >/dev/null
  fi
  baseline_bench=$sources/build/bench/window_bench
fi

status=0
XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=offscreen "$bench" "$runs" 2>/dev/null || status=1

if ! command -v Xvfb >/dev/null; then
  echo "platform xcb: skipped, no Xvfb (apt-get install xvfb)"
  exit $status
fi
. tests/xvfb.sh
start_xvfb || { echo "platform xcb: Xvfb did not start"; exit 1; }
log=$runtime/runs
for round in $(seq 1 $rounds); do
  for program in $baseline_bench "$bench"; do
    label=this
    [ "$program" = "$baseline_bench" ] && label=baseline
    echo "round $round, $label:"
    DISPLAY=$xvfb_display XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=xcb "$program" "$runs" \
      2>/dev/null | sed "s/^/$label /" | tee -a "$log" | sed 's/^[a-z]* /  /' || status=1
  done
done

# The median of each round's median, per program and measure.
median_of() {
  grep "^$1 .*$2" "$log" | sed 's/.*median \([0-9.]*\) ms.*/\1/' | sort -n |
    awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'
}
click=$(median_of this 'to the "Complete" box painted')
start=$(median_of this 'program start to the window painted')
bare=$(median_of this 'a bare Qt dialog')
echo "platform xcb, the medians of $rounds rounds:"
if [ -n "$baseline_bench" ]; then
  baseline_click=$(median_of baseline 'to the "Complete" box painted')
  awk -v new="$click" -v old="$baseline_click" -v commit="$baseline" 'BEGIN {
    printf "  click to \"Complete\" painted: %.1f ms, %s %.1f ms: %.2fx\n", new, commit, old, new / old }'
fi
awk -v start="$start" -v bare="$bare" 'BEGIN {
  printf "  start to painted: %.1f ms, a bare Qt dialog %.1f ms: %.2fx\n", start, bare, start / bare }'
exit $status
