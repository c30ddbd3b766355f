#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UBSan) in
# build-fuzz/ and runs each for N seconds (default 60) on a copy of its seed
# corpus in fuzz/corpus/<target>/. Fails when a target finds a crash, a sanitizer
# report, a broken invariant or an input that runs for more than 30 s; the input
# that did it is left in build-fuzz/findings/<target>/ to be kept as a
# regression input.
#   scripts/fuzz.sh [N] [target...]
# QUINTARO_FUZZ_RUNS and QUINTARO_FUZZ_SEED bound a run by its number of inputs
# and fix its random seed, so that CI repeats exactly the run checked before a
# change landed (N still caps the time). A target with a dictionary
# (fuzz/<target>.dict) is run with it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
build=${QUINTARO_FUZZ_BUILD_DIR:-$top/build-fuzz}
"$top/scripts/deps.sh" test
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DQUINTARO_FUZZ=ON -DQUINTARO_SANITIZE=ON -DQUINTARO_TESTS=OFF -DQUINTARO_BENCH=OFF \
      -DQUINTARO_WERROR=ON >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$top"/fuzz/fuzz_*.cpp; do
    name=$(basename "$f" .cpp)
    [ "$name" = fuzz_support ] || targets+=("$name")
  done
fi
cmake --build "$build" --target "${targets[@]}"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
for t in "${targets[@]}"; do
  work="$build/fuzz-run/$t"
  findings="$build/findings/$t"
  rm -rf "$work"
  mkdir -p "$work" "$findings"
  if [ -d "$top/fuzz/corpus/$t" ]; then cp -r "$top/fuzz/corpus/$t/." "$work/"; fi
  echo "== $t: ${seconds}s"
  bounds=(-max_total_time="$seconds")
  [ -n "${QUINTARO_FUZZ_RUNS:-}" ] && bounds+=(-runs="$QUINTARO_FUZZ_RUNS")
  [ -n "${QUINTARO_FUZZ_SEED:-}" ] && bounds+=(-seed="$QUINTARO_FUZZ_SEED")
  [ -f "$top/fuzz/$t.dict" ] && bounds+=(-dict="$top/fuzz/$t.dict")
  if "$build/fuzz/$t" "${bounds[@]}" -timeout=30 -print_final_stats=1 \
       -artifact_prefix="$findings/" -close_fd_mask=1 "$work" >"$build/fuzz-run/$t.log" 2>&1; then
    grep -E "^stat::(number_of_executed_units|average_exec_per_sec)" "$build/fuzz-run/$t.log" || true
  else
    status=1
    tail -n 60 "$build/fuzz-run/$t.log"
    echo "== $t FAILED; inputs in $findings"
  fi
done
exit $status
