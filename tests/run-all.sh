#!/usr/bin/env bash
# Installs what is missing, checks the layout of the code, builds with AddressSanitizer,
# UndefinedBehaviorSanitizer and warnings as errors, runs every test, fuzzes the image reader
# for a bounded time, checks the installed tree and the Debian package, and builds the release
# artifacts twice to check that they come out the same.
#
# Each phase is announced in one line and runs even when an earlier one failed; the run ends
# with one line per phase and then the count of phases, "N passed, N failed", on a line of its
# own. The exit status is 0 only when every phase passed.
#
# QUORVANE_BUILD_DIR picks the test build's folder (default build-test); QUORVANE_FUZZ_SECONDS
# how long the fuzzer runs (default 60). The install check installs the Debian package on this
# machine only under CI=true or with QUORVANE_INSTALL_DEB=1 (tests/install/check.sh).
set -uo pipefail
cd "$(dirname "$0")/.."

build=${QUORVANE_BUILD_DIR:-build-test}
# Sanitizer reports, the fuzzer's among them, name functions and lines rather than addresses.
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && [ -x /usr/bin/llvm-symbolizer-14 ]; then
  export ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer-14
fi

summary=()
passed=0
failed=0

# phase NAME COMMAND...: runs one phase and records how it ended.
phase() {
  local name=$1
  shift
  echo "==> $name: $*"
  local start=$SECONDS status
  "$@"
  status=$?
  local took="$((SECONDS - start)) s"
  if [ $status -eq 0 ]; then
    summary+=("passed  $name ($took)")
    passed=$((passed + 1))
  else
    summary+=("FAILED  $name (exit status $status, $took)")
    failed=$((failed + 1))
  fi
  return 0
}

check_layout() {
  # One layout for all the code (.clang-format).
  find image refcheck serve platform filelist cli res window tests bench \( -name '*.cpp' -o -name '*.h' \) \
    -print0 | xargs -0 clang-format --dry-run --Werror
}

build_sanitized() {
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DQUORVANE_SANITIZE=ON -DQUORVANE_WERROR=ON \
        -DQUORVANE_BENCH=ON &&
    cmake --build "$build" -j"$(nproc)"
}

# The packer as a user builds it with sanitizer flags of their own: it must link the way that
# runs with them. Only the packer, to keep CI short.
build_hand_flags() {
  local dir=$build-hand-flags
  cmake -S . -B "$dir" -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -g" -DQUORVANE_GUI=OFF \
        -DQUORVANE_TESTS=OFF -DQUORVANE_PACKAGING=OFF &&
    cmake --build "$dir" -j"$(nproc)" --target quorvane-pack &&
    "$dir/cli/quorvane-pack" --version
}

# The packer linked static-pie, as a Release build links it, under its command-line tests:
# the sanitizers cannot run under a limit on the address space, so running out of memory is
# shown here.
build_release_cli() {
  local dir=$build-release
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DQUORVANE_GUI=OFF -DQUORVANE_PACKAGING=OFF \
        -DQUORVANE_WERROR=ON &&
    cmake --build "$dir" -j"$(nproc)" --target quorvane-pack cli_tests &&
    # The kill test's moments are spread over one run of the sanitizer build, where it runs.
    "$dir/tests/cli_tests" --gtest_filter=-PackCreate.AKilledWrite*
}

run_fuzzer() {
  QUORVANE_PACK="$PWD/$build/cli/quorvane-pack" bash tests/fuzz/run.sh \
    "${QUORVANE_FUZZ_SECONDS:-60}"
}

phase "dependencies" bash .ci/install-deps test
phase "code layout" check_layout
phase "sanitizer build in $build" build_sanitized
phase "test suites" ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
phase "packer built with sanitizer flags by hand" build_hand_flags
phase "Release packer and its command-line tests" build_release_cli
phase "reader fuzzer" run_fuzzer
phase "install check" bash tests/install/check.sh
phase "Windows build and tests under wine" bash tests/windows/run.sh
phase "reproducible release builds" bash tests/build/reproducible.sh

echo "==> summary"
printf '%s\n' "${summary[@]}"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
