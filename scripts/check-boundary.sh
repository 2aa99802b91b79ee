#!/usr/bin/env bash
# The engine layer never includes the game: every #include "..." in a file under
# src/platform/ must name another engine header (platform/...). Prints each offending
# line and exits 1 when there is one. Usage: scripts/check-boundary.sh [ROOT]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
platform="$root/src/platform"
if [ ! -d "$platform" ]; then
  echo "check-boundary: no $platform" >&2
  exit 2
fi
bad=$(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$platform" |
      grep -vE '#[[:space:]]*include[[:space:]]*"platform/' || true)
if [ -n "$bad" ]; then
  echo "check-boundary: engine files under src/platform include game headers:" >&2
  echo "${bad//$root\//}" >&2
  echo "move the game code out of src/platform, or give the engine a hook the game fills in" >&2
  exit 1
fi
echo "check-boundary: src/platform includes only engine headers"
