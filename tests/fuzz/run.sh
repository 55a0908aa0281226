#!/usr/bin/env bash
# Builds the image reader's fuzzer with clang and runs it for a bounded time, from seeds that
# our own packer makes on the spot. Exits non-zero on any finding (crash, sanitizer report,
# leak, timeout) or when it cannot build.
#
#   bash tests/fuzz/run.sh [SECONDS]    (default 60, or QUORVANE_FUZZ_SECONDS)
#
# QUORVANE_FUZZ_BUILD_DIR picks the build folder (default build-fuzz at the top of the tree);
# QUORVANE_PACK names an already built quorvane-pack to make the seeds with.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=${1:-${QUORVANE_FUZZ_SECONDS:-60}}
build=${QUORVANE_FUZZ_BUILD_DIR:-$root/build-fuzz}
cxx=${QUORVANE_FUZZ_CXX:-clang++}

if ! command -v "$cxx" >/dev/null; then
  echo "run.sh: $cxx is needed (Debian: apt-get install clang libclang-rt-14-dev llvm-14)" >&2
  exit 1
fi
# A finding's stack names functions and lines only with a symbolizer; llvm-14 brings it.
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ]; then
  if [ -x /usr/bin/llvm-symbolizer-14 ]; then
    export ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer-14
  else
    echo "run.sh: no llvm-symbolizer-14 (apt-get install llvm-14); findings show raw addresses" >&2
  fi
fi

# The main project with only the libraries the reader needs and the fuzzer itself.
cmake -S "$root" -B "$build/project" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=None \
      -DQUORVANE_FUZZ=ON -DQUORVANE_GUI=OFF -DQUORVANE_TESTS=OFF -DQUORVANE_PACKAGING=OFF \
      -DQUORVANE_WERROR=ON >/dev/null
cmake --build "$build/project" -j"$(nproc)" --target reader_fuzzer

pack=${QUORVANE_PACK:-}
if [ -z "$pack" ]; then
  cmake -S "$root" -B "$build/packer" -DQUORVANE_GUI=OFF -DQUORVANE_TESTS=OFF \
        -DQUORVANE_PACKAGING=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build/packer" -j"$(nproc)" --target quorvane-pack
  pack=$build/packer/cli/quorvane-pack
fi

# Seeds: valid images of the shapes that matter, one of them exactly full.
work=$build/work
rm -rf "$work"
mkdir -p "$work/files" "$work/seeds" "$work/corpus" "$work/findings"
(
  cd "$work/files"
  text() { head -c "$1" < <(yes "$2"); }
  text 1000 '<p>index</p>' >index.htm
  text 200 'GIF89a' >logo.gif
  : >empty.css
  text 10 'x=1;' >ten.js
  text 50 '<b>12</b>' >abcdefgh.htm
  text $((131072 - 320 - 1000)) 'fill' >fill.bin
  for i in $(seq -w 1 15); do text "$i" "$i" >"f$i.txt"; done
  "$pack" create -o ../seeds/one.bin index.htm
  "$pack" create -o ../seeds/two.bin index.htm logo.gif
  "$pack" create -o ../seeds/zero-and-ten.bin empty.css ten.js
  "$pack" create -o ../seeds/twelve.bin abcdefgh.htm logo.gif
  "$pack" create -o ../seeds/fifteen.bin f*.txt
  "$pack" create -o ../seeds/full.bin index.htm fill.bin
)
for seed in "$work"/seeds/*.bin; do
  "$pack" verify "$seed" >/dev/null
done

# A little over a full image file, so that the fuzzer also tries files too long to be one. Its
# progress, a line for every input that finds something new, goes to the log; the console gets
# the final statistics, or the report of a finding.
log=$work/fuzzer.log
status=0
"$build/project/tests/fuzz/reader_fuzzer" "$work/corpus" "$work/seeds" \
  -max_total_time="$seconds" -max_len=131090 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$work/findings/" -print_final_stats=1 >"$log" 2>&1 || status=$?
if [ "$status" -eq 0 ]; then
  grep -E '^(Done|stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb))' "$log"
else
  echo "reader_fuzzer stopped with exit status $status; the end of its report:"
  tail -n 60 "$log"
fi
echo "fuzzer log: $log ($(grep -c '' "$log") lines)"
exit "$status"
