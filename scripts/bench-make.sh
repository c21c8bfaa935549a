#!/usr/bin/env bash
# How long `make run` takes to get to starting the programs when nothing changed, beside
# `make build` with nothing changed, in turns (medians of three).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds() { local t0 t1; t0=$(date +%s.%N); make -s "$@" >/dev/null; t1=$(date +%s.%N); awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f", b - a }'; }
run=() build=()
for _ in 1 2 3; do
  run+=("$(seconds setup gateway-program host-program)") # what make run does before starting
  build+=("$(seconds build)")
done
median3() { printf '%s\n' "$@" | sort -n | sed -n 2p; }
r=$(median3 "${run[@]}") b=$(median3 "${build[@]}")
ratio=$(awk -v a="$r" -v b="$b" 'BEGIN { printf "%.2f", a / b }')
echo "make run, nothing changed: ${r} s before starting; make build, nothing changed: ${b} s; ratio ${ratio}"
verdict=$(awk -v v="$ratio" 'BEGIN { print (v <= 1.5 ? "meets" : "misses") }')
[ -n "${BENCH_RESULTS:-}" ] && printf '%s\t%s\t%s\t%s\n' "make run / make build, nothing changed" "$ratio" "<= 1.5" "$verdict" >>"$BENCH_RESULTS"
exit 0
