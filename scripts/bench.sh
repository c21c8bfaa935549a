#!/usr/bin/env bash
# Every benchmark, then one table of the figures that have a goal: each bench appends
# "measure<TAB>value<TAB>goal<TAB>verdict" to $BENCH_RESULTS as it prints its own lines.
set -uo pipefail
cd "$(dirname "$0")/.."
export BENCH_RESULTS="$PWD/build/bench-results.tsv"
mkdir -p build && : >"$BENCH_RESULTS"
bash scripts/test.sh "$@"
status=$?
echo "=== figures (load: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores)"
awk -F'\t' '
  BEGIN { printf "%-58s %10s  %-10s %s\n", "measure", "value", "goal", "verdict" }
  { printf "%-58s %10s  %-10s %s\n", $1, $2, $3, $4; if ($4 == "misses") missed++ }
  END { printf "%d figures, %d miss their goal\n", NR, missed + 0 }
' "$BENCH_RESULTS"
exit $status
