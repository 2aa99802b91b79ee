#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game in a window.
# Any arguments are passed to the game (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target minigolf
exec build/minigolf "$@"
