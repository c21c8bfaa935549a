#!/usr/bin/env bash
# The host's benchmarks, each beside a baseline measured in the same run, printed as one table.
#   run.sh <build dir>
set -euo pipefail
build="${1:?build dir}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
rows=()

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
row() { rows+=("$(printf '| %-48s | %12s | %-34s | %14s | %6s |' "$1" "$2" "$3" "$4" "$(ratio "$2" "$4")")"); }

echo "bench-host: cold start and memory (host vs chromium --app, under Xvfb)..." >&2
while read -r _ measure host chromium; do
  case "$measure" in
    cold_start_ms) row "cold start to page loaded (ms, median of 3)" "$host" "chromium --app, same web/dist" "$chromium" ;;
    memory_pss_mb) row "memory after load, whole process tree (PSS MB)" "$host" "chromium --app, same web/dist" "$chromium" ;;
  esac
done < <(xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" \
  node "$root/host/bench/cold_start.mjs" "$build/tessam" "$root/web/dist" "$root/web" 3 | grep '^row ')

echo "bench-host: serving the largest asset..." >&2
csv="$("$build/bench/tessam_asset_bench" --benchmark_format=csv --benchmark_min_time=0.5 2>/dev/null)"
# CPU time: the build machines are shared, and wall time there mostly measures the neighbours.
served="$(awk -F, '/^"ServeFromTable/ { printf "%.3f", $4 }' <<<"$csv")"
disk="$(awk -F, '/^"ReadFromDisk/ { printf "%.3f", $4 }' <<<"$csv")"
label="$(awk -F, '/^"ServeFromTable/ { gsub(/"/, "", $8); print $8 }' <<<"$csv")"
row "largest asset served by the scheme (ms CPU)" "$served" "read uncompressed from disk" "$disk"

# wrk against a server on a free port; the server ends when its standard input closes.
requests_per_second() {
  local mode="$1" port token
  coproc SERVER { "$build/bench/tessam_control_bench_server" "$mode"; }
  read -r port token <&"${SERVER[0]}"
  wrk -t1 -c1 -d3s -H "X-TESSAM-Token: $token" "http://127.0.0.1:$port/tessam-view" |
    awk '/^Requests\/sec/ { printf "%.0f", $2 }'
  exec {SERVER[1]}>&-
  wait "$SERVER_PID" 2>/dev/null || true
}
echo "bench-host: control server requests per second..." >&2
control_rps="$(requests_per_second control)"
bare_rps="$(requests_per_second bare)"
row "control server GET /tessam-view (requests/s)" "$control_rps" "bare one-read server, fixed answer" "$bare_rps"

echo "bench-host: update channel (30 MB package)..." >&2
while read -r _ measure ours baseline; do
  case "$measure" in
    verify_30mb_ms) row "update signature check, 30 MB (ms, median of 5)" "$ours" "minisign -V, same file and signature" "$baseline" ;;
    download_rss_growth_kib) row "update download peak RSS growth, 30 MB (KiB)" "$ours" "2 x download buffer (the limit)" "$baseline" ;;
  esac
done < <("$build/bench/tessam_update_bench" | grep '^row ')

echo
echo "Largest asset: ${label:-?} ($(du -h "$root/web/dist${label}" 2>/dev/null | cut -f1) uncompressed)"
printf '| %-48s | %12s | %-34s | %14s | %6s |\n' "Measure" "Tessam host" "Baseline" "Baseline value" "Ratio"
printf '|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..50})" "$(printf -- '-%.0s' {1..14})" "$(printf -- '-%.0s' {1..36})" "$(printf -- '-%.0s' {1..16})" "$(printf -- '-%.0s' {1..8})"
printf '%s\n' "${rows[@]}"
