#!/usr/bin/env bash
# Builds quintaro and starts it in sample-home/, a git-ignored add-on directory.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DQUINTARO_TESTS=OFF >/dev/null
cmake --build "$top/build" --target quintaro
mkdir -p "$top/sample-home"
cd "$top/sample-home"
exec "$top/build/app/quintaro"
