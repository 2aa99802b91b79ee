#!/usr/bin/env bash
# Runs the GL frame benchmark the way its numbers are reported: each case in a
# process of its own (so the memory figure is that case's), pinned to two cores,
# under a virtual X server big enough for 1080 x 1920, three repetitions, medians.
#   scripts/gl-frame-bench.sh [FILTER] [BINARY]
# FILTER is a regular expression over the case names (default: all of them).
set -euo pipefail
cd "$(dirname "$0")/.."
FILTER=${1:-.}
BIN=${2:-build/bench/bench_gl_frame}
CORES=${CORES:-0,1}
REPS=${REPS:-3}
[ -x "$BIN" ] || { echo "no $BIN: build first (scripts/test.sh)" >&2; exit 1; }
echo "# $(date -u '+%F %T') UTC, load average: $(cut -d' ' -f1-3 /proc/loadavg), cores $CORES"
"$BIN" --benchmark_list_tests | grep -E -- "$FILTER" | while read -r name; do
  name=${name%%/min_time*}
  xvfb-run -a -s '-screen 0 1200x2000x24' taskset -c "$CORES" "$BIN" \
    --benchmark_filter="^${name}/" --benchmark_repetitions="$REPS" \
    --benchmark_report_aggregates_only=true 2>/dev/null </dev/null | grep -E '^BM_' | grep -vE '_(mean|stddev|cv) ' || true
done
