#!/usr/bin/env bash
# The boundary check fails on an engine file that includes a game header, names the
# file and the include, and passes on a tree that keeps to the engine.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check="$here/../../scripts/check-boundary.sh"

out=$("$check" "$here/leaky" 2>&1)
rc=$?
if [ $rc -ne 1 ]; then
  echo "FAIL: the leaky fixture should fail the check (exit 1), got $rc: $out"
  exit 1
fi
if ! grep -q 'src/platform/render/leaky.h:5:#include "ball/player_controller.h"' <<<"$out"; then
  echo "FAIL: the report should name the file, line and include: $out"
  exit 1
fi
if grep -q 'platform/core/object.h' <<<"$out"; then
  echo "FAIL: an engine include was reported: $out"
  exit 1
fi

if ! out=$("$check" "$here/clean" 2>&1); then
  echo "FAIL: the clean fixture should pass: $out"
  exit 1
fi
echo "ok"
