#!/usr/bin/env bash
# Throughput and p99 latency of report polling (the interface polls an inquiry's report every 3 s)
# and the negotiation board under wrk with 50 clients, each printed beside the same server's health
# endpoint measured in the same run; then start-up time.
#   BENCH_DB=:memory: (default) or file (a database file in a temporary folder)
set -euo pipefail
build=${1:?build folder}
duration=${BENCH_SECONDS:-5}
connections=${BENCH_CONNECTIONS:-50}
command -v wrk >/dev/null || { echo "wrk is missing: make setup"; exit 1; }

# The first line the gateway prints names its address; reading it waits exactly until it listens.
db_args=(--db :memory:)
if [ "${BENCH_DB:-:memory:}" = file ]; then
  data=$(mktemp -d)
  db_args=(--data-dir "$data")
fi
exec {gateway_out}< <(exec "$build/tessam-gateway" --port 0 "${db_args[@]}")
pid=$!
trap 'kill "$pid" 2>/dev/null || true; [ -n "${data:-}" ] && rm -rf "$data"' EXIT
read -r line <&"$gateway_out"
base=${line#listening on }
api="$base/api/v1"

json() { python3 -c "import json,sys; print(json.load(sys.stdin)$1)"; }
token=$(curl -sf -XPOST "$api/auth/register" -H 'Content-Type: application/json' \
  -d '{"email":"bench@example.com","password":"benchmark-pass","role":"buyer","company_name":"Bench","contact_name":"B","contact_phone":"1","phone":"1"}' | json '["access_token"]')
inquiry=$(curl -sf -XPOST "$api/inquiry/broadcast" -H "Authorization: Bearer $token" \
  -d '{"text":"我要采购笔记本电脑 1000 台","quantity":1000}' | json '["inquiry_id"]')
curl -sf -XPOST "$api/match/start" -H "Authorization: Bearer $token" \
  -d '{"procurement_text":"LED灯泡","quantity":5000}' >/dev/null

run() { # name path [auth]
  local args=(-t2 -c"$connections" -d"${duration}s" --latency --timeout 10s)
  [ -n "${3:-}" ] && args+=(-H "Authorization: Bearer $token")
  local result rps p99
  result=$(wrk "${args[@]}" "$base$2")
  rps=$(awk '/Requests\/sec/ {print $2}' <<<"$result")
  p99=$(awk '$1=="99%" {print $2}' <<<"$result")
  echo "$1 $rps $p99"
}
to_ms() { awk -v v="$1" 'BEGIN { if (v ~ /us$/) {sub(/us/,"",v); print v/1000} else if (v ~ /ms$/) {sub(/ms/,"",v); print v} else {sub(/s/,"",v); print v*1000} }'; }

read -r _ h_rps h_p99 < <(run health /health)
printf '%-22s %10s req/s  p99 %8s  (baseline)\n' "health" "$h_rps" "$h_p99"
for row in "report-polling /api/v1/inquiry/$inquiry/report?lang=zh" "negotiation-board /api/v1/negotiations"; do
  read -r name path <<<"$row"
  read -r _ rps p99 < <(run "$name" "$path" auth)
  awk -v n="$name" -v r="$rps" -v p="$p99" -v hr="$h_rps" -v pm="$(to_ms "$p99")" -v hm="$(to_ms "$h_p99")" \
    'BEGIN { printf "%-22s %10s req/s  p99 %8s  throughput %.2fx of health, p99 %.2fx of health\n", n, r, p, r/hr, pm/hm }'
done

[ -x "$build/gateway_bench_startup" ] && "$build/gateway_bench_startup" 10000
