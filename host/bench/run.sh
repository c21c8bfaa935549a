#!/usr/bin/env bash
# The host's benchmarks, each beside a baseline measured in the same run, printed as one table.
#   run.sh <build dir>
set -euo pipefail
build="${1:?build dir}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
rows=()

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
row() { rows+=("$(printf '| %-48s | %12s | %-34s | %14s | %6s |' "$1" "$2" "$3" "$4" "$(ratio "$2" "$4")")"); }
# A figure with a goal, for the table make bench ends with: result measure value "<= 0.6"
result() {
  local verdict
  verdict=$(awk -v v="$2" -v g="$3" 'BEGIN { split(g, p, " "); if (v == "n/a") print "misses";
    else if (p[1] == "<=") print (v <= p[2] ? "meets" : "misses"); else print (v >= p[2] ? "meets" : "misses") }')
  [ -n "${BENCH_RESULTS:-}" ] && printf '%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$verdict" >>"$BENCH_RESULTS"
  return 0
}

echo "bench-host: cold start and memory (host vs chromium --app, under Xvfb)..." >&2
while read -r _ measure host chromium; do
  case "$measure" in
    cold_start_ms)
      row "cold start to page loaded (ms, median of 3)" "$host" "chromium --app, same web/dist" "$chromium"
      result "host cold start / chromium --app" "$(ratio "$host" "$chromium")" "<= 0.6" ;;
    memory_pss_mb)
      row "memory after load, whole process tree (PSS MB)" "$host" "chromium --app, same web/dist" "$chromium"
      result "host memory (PSS) / chromium --app" "$(ratio "$host" "$chromium")" "<= 0.8" ;;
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
result "largest asset through the scheme / disk read" "$(ratio "$served" "$disk")" "<= 2"

# wrk against a server on a free port; the server ends when its standard input closes. With a
# count of idle clients, that many connections sit open meanwhile, sending nothing, each opened
# again whenever the server's per-connection time limit closes it.
requests_per_second() {
  local mode="$1" idle="${2:-0}" port token holder=
  coproc SERVER { "$build/bench/tessam_control_bench_server" "$mode"; }
  read -r port token <&"${SERVER[0]}"
  if [ "$idle" -gt 0 ]; then
    python3 - "$port" "$idle" 5 <<'PY' &
import select, socket, sys, time
port, count, until = int(sys.argv[1]), int(sys.argv[2]), time.time() + float(sys.argv[3])
def opened():
    return socket.create_connection(("127.0.0.1", port))
socks = [opened() for _ in range(count)]
while time.time() < until:
    readable, _, _ = select.select(socks, [], [], 0.2)
    for s in readable:
        if not s.recv(4096):
            socks[socks.index(s)] = opened()
PY
    holder=$!
    sleep 0.5
  fi
  wrk -t1 -c1 -d3s -H "X-TESSAM-Token: $token" "http://127.0.0.1:$port/tessam-view" |
    awk '/^Requests\/sec/ { printf "%.0f", $2 }'
  [ -n "$holder" ] && wait "$holder" 2>/dev/null
  exec {SERVER[1]}>&-
  wait "$SERVER_PID" 2>/dev/null || true
}
echo "bench-host: control server requests per second..." >&2
control_rps="$(requests_per_second control)"
bare_rps="$(requests_per_second bare)"
row "control server GET /tessam-view (requests/s)" "$control_rps" "bare one-read server, fixed answer" "$bare_rps"
# In turns, medians of three each, so a burst of other work on the machine hits both sides alike.
quiet=() busy=()
for _ in 1 2 3; do
  quiet+=("$(requests_per_second control)")
  busy+=("$(requests_per_second control 50)")
done
median3() { printf '%s\n' "$@" | sort -n | sed -n 2p; }
control_rps="$(median3 "${quiet[@]}")"
idle_rps="$(median3 "${busy[@]}")"
row "control server, 50 idle connections open (req/s)" "$idle_rps" "the same server, none open" "$control_rps"
result "control server with 50 idle connections / none" "$(ratio "$idle_rps" "$control_rps")" ">= 0.8"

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
