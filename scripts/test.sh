#!/usr/bin/env bash
# Builds everything with warnings as errors (in build-test/, apart from the run
# command's build/) and runs every test. Every option is given; more options
# after them override.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${QUINTARO_BUILD_DIR:-$top/build-test}
"$top/scripts/deps.sh" test
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUINTARO_TESTS=ON \
      -DQUINTARO_WERROR=ON -DQUINTARO_BENCH=ON -DQUINTARO_EXAMPLES=ON -DQUINTARO_FUZZ=OFF \
      -DQUINTARO_SANITIZE=OFF "$@" >/dev/null
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
