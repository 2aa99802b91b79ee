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
# Warnings are errors with MINIGOLF_WERROR=1 (CI sets it) or CI=true.
WERROR=OFF
[ "${CI:-}" = "true" ] && WERROR=ON
[ "${MINIGOLF_WERROR:-0}" = "1" ] && WERROR=ON

# MINIGOLF_DEBUG_INFO=OFF leaves debug information out of the optimised build (CI).
EXTRA+=(-DMINIGOLF_DEBUG_INFO="${MINIGOLF_DEBUG_INFO:-ON}")
cmake -S . -B "$BUILD" -G Ninja -DMINIGOLF_WERROR=$WERROR "${EXTRA[@]}" >/dev/null
if [ "${MINIGOLF_SANITIZE:-0}" = "1" ]; then
  # Only the test programs and the game they run; the tools are built by the other half.
  cmake --build "$BUILD" -j "$JOBS" --target mg_tests
else
  cmake --build "$BUILD" -j "$JOBS"
fi

export SDL_AUDIODRIVER=dummy
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1
XVFB=()
# Tests that open a real window run under a virtual X server.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  XVFB=(xvfb-run -a -s '-screen 0 1280x1024x24')
fi
CTEST=(ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS")
if [ "${MINIGOLF_SANITIZE:-0}" = "1" ]; then
  # The GL driver and the desktop bus that SDL's window and sound devices load keep
  # allocations until exit, which the leak checker would report as ours: those few
  # tests run with leak checking off, everything else with it on.
  SYSTEM_DEVICE_TESTS='DemoRenderTest|SdlAudioDevice'
  "${XVFB[@]}" "${CTEST[@]}" -E "$SYSTEM_DEVICE_TESTS"
  ASAN_OPTIONS=detect_leaks=0 exec "${XVFB[@]}" "${CTEST[@]}" -R "$SYSTEM_DEVICE_TESTS"
fi
exec "${XVFB[@]}" "${CTEST[@]}"
