#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
# MINIGOLF_SANITIZE=1 builds a separate tree under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

JOBS=$(nproc)
BUILD=${BUILD_DIR:-build}
EXTRA=()
if [ "${MINIGOLF_SANITIZE:-0}" = "1" ]; then
  BUILD=${BUILD_DIR:-build-asan}
  EXTRA+=(-DMINIGOLF_SANITIZE=ON -DMINIGOLF_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
fi
WERROR=OFF
[ "${CI:-}" = "true" ] && WERROR=ON

cmake -S . -B "$BUILD" -G Ninja -DMINIGOLF_WERROR=$WERROR "${EXTRA[@]}" >/dev/null
cmake --build "$BUILD" -j "$JOBS"

export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Tests that open a real window run under a virtual X server.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s '-screen 0 1280x1024x24' ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS"
fi
exec ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS"
