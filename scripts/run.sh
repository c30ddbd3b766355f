#!/usr/bin/env bash
# Builds quintaro (Release, in build/) and starts it in sample-home/, a git-ignored
# add-on directory. Every option is given, so a build folder configured otherwise
# (warnings as errors, benchmarks) is set back to the program's build.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build
"$top/scripts/deps.sh" run
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUINTARO_TESTS=OFF \
      -DQUINTARO_BENCH=OFF -DQUINTARO_FUZZ=OFF -DQUINTARO_SANITIZE=OFF -DQUINTARO_WERROR=OFF \
      -DQUINTARO_EXAMPLES=ON >/dev/null
cmake --build "$build" --target quintaro
mkdir -p "$top/sample-home"
cd "$top/sample-home"
exec "$build/app/quintaro"
