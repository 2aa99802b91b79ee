#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan and UBSan) and runs each one on a
# copy of its corpus.
#
#   fuzz/run.sh                      every target for 20 seconds (what CI runs)
#   fuzz/run.sh 600                  every target for 10 minutes
#   fuzz/run.sh -runs=100000 course  one target for a number of inputs
#
# Targets: course, course_physics, template, scenario, stored_settings, remote_values,
# games_list, consent. Inputs that crash are written to build-fuzz/artifacts/; new
# inputs the fuzzer finds stay in build-fuzz/corpus/<target> (copy good ones into
# fuzz/corpus/).
# FUZZ_JOBS sets the build's parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

LIMIT=20
if [ $# -gt 0 ] && [[ "$1" =~ ^(-runs=)?[0-9]+$ ]]; then
  LIMIT=$1
  shift
fi
ALL=(course course_physics template scenario stored_settings remote_values games_list consent)
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=("${ALL[@]}")

BUILD=${FUZZ_BUILD_DIR:-build-fuzz}
scripts/install-deps.sh
# -O1 with line tables: quick to build, fast enough to fuzz, and reports name the lines.
CC=clang-14 CXX=clang++-14 cmake -S . -B "$BUILD" -G Ninja -DMINIGOLF_FUZZ=ON -DMINIGOLF_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" >/dev/null
cmake --build "$BUILD" -j "${FUZZ_JOBS:-$(nproc)}" --target "${TARGETS[@]/#/fuzz_}"

if [[ "$LIMIT" == -runs=* ]]; then
  BOUND=("$LIMIT")
else
  BOUND=(-max_total_time="$LIMIT")
fi
export SDL_AUDIODRIVER=dummy
# Saves sync to disk; in memory that costs nothing, and the store target saves every input.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=${FUZZ_TMPDIR:-/dev/shm}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p "$BUILD/artifacts"
for t in "${TARGETS[@]}"; do
  corpus=fuzz/corpus/$t
  [ "$t" = course_physics ] && corpus=fuzz/corpus/course
  work=$BUILD/corpus/$t
  mkdir -p "$work"
  echo "== $t (${BOUND[*]})"
  start=$(date +%s)
  # The game's own messages (stderr) are closed; the fuzzer's report still shows.
  set +e
  "$BUILD/fuzz/fuzz_$t" "${BOUND[@]}" -timeout=20 -rss_limit_mb=2560 -max_len=16384 \
    -close_fd_mask=2 -print_final_stats=1 -artifact_prefix="$BUILD/artifacts/$t-" \
    "$work" "$corpus" > "$BUILD/fuzz-$t.log" 2>&1
  status=$?
  set -e
  grep -E '^(stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY|Test unit written|.*Deadly signal|.*-timeout)' \
    "$BUILD/fuzz-$t.log" || true
  echo "   $t: $(( $(date +%s) - start )) s, exit $status"
  [ "$status" -eq 0 ] || {
    tail -n 60 "$BUILD/fuzz-$t.log"
    echo "fuzz target $t failed; the input is in $BUILD/artifacts/, the log in $BUILD/fuzz-$t.log"
    exit 1
  }
done
