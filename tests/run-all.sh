#!/usr/bin/env bash
# Installs what is missing, checks the layout of the code, builds with AddressSanitizer,
# UndefinedBehaviorSanitizer and warnings as errors, runs every test, fuzzes the image reader
# for a bounded time and checks the installed tree and the Debian package.
set -euo pipefail
cd "$(dirname "$0")/.."

bash .ci/install-deps test

# One layout for all the code (.clang-format).
find image platform cli res ui app tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run --Werror

build=${QUORVANE_BUILD_DIR:-build-test}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DQUORVANE_SANITIZE=ON -DQUORVANE_WERROR=ON \
      -DQUORVANE_BENCH=ON
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"

QUORVANE_PACK="$PWD/$build/cli/quorvane-pack" bash tests/fuzz/run.sh "${QUORVANE_FUZZ_SECONDS:-60}"
bash tests/install/check.sh
bash tests/windows/run.sh
