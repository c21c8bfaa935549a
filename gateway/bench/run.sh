#!/usr/bin/env bash
# Throughput and p99 latency of report polling (the interface polls an inquiry's report every 3 s),
# of the same on an inquiry holding 2,000 quotes, and of the negotiation board under wrk with 50
# clients, each printed beside the same server's health endpoint measured in the same run (report
# polling also beside its goals: at least half of health's throughput, at most 3x its p99); then
# the time from broadcast to the first priced report with 50 buyers beside one; then start-up time.
#   BENCH_DB=:memory: (default) or file (a database file in a temporary folder)
#   BENCH_RESULTS=FILE appends each figure that has a goal as "measure<TAB>value<TAB>goal<TAB>verdict"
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
trap 'kill "$pid" ${many_pid:-} 2>/dev/null || true; rm -rf ${data:-} ${seeded:-}' EXIT
read -r line <&"$gateway_out"
base=${line#listening on }
api="$base/api/v1"

json() { python3 -c "import json,sys; print(json.load(sys.stdin)$1)"; }
token=$(curl -sf -XPOST "$api/auth/register" -H 'Content-Type: application/json' \
  -d '{"email":"bench@example.com","password":"benchmark-pass","role":"buyer","company_name":"Bench","contact_name":"B","contact_phone":"1","phone":"1"}' | json '["access_token"]')
inquiry=$(curl -sf -XPOST "$api/inquiry/broadcast" -H "Authorization: Bearer $token" \
  -H 'Content-Type: application/json' -d '{"text":"我要采购笔记本电脑 1000 台","quantity":1000}' | json '["inquiry_id"]')
curl -sf -XPOST "$api/match/start" -H "Authorization: Bearer $token" \
  -H 'Content-Type: application/json' -d '{"procurement_text":"LED灯泡","quantity":5000}' >/dev/null

run() { # name path [auth] [base] [seconds]
  local args=(-t2 -c"$connections" -d"${5:-$duration}s" --latency --timeout 10s)
  [ -n "${3:-}" ] && args+=(-H "Authorization: Bearer $token")
  local result rps p99
  result=$(wrk "${args[@]}" "${4:-$base}$2")
  rps=$(awk '/Requests\/sec/ {print $2}' <<<"$result")
  p99=$(awk '$1=="99%" {print $2}' <<<"$result")
  echo "$1 $rps $p99"
}
to_ms() { awk -v v="$1" 'BEGIN { if (v ~ /us$/) {sub(/us/,"",v); print v/1000} else if (v ~ /ms$/) {sub(/ms/,"",v); print v} else {sub(/s/,"",v); print v*1000} }'; }

read -r _ h_rps h_p99 < <(run health /health)
printf '%-22s %10s req/s  p99 %8s  (baseline)\n' "health" "$h_rps" "$h_p99"

# Under attack: 40 clients sending one header line every 3 s (reconnecting when cut off) and 32
# clients signing in with wrong passwords, beside /health; then the gateway's peak memory.
rss_kb() { awk -v f="$1" '$1 == f {print $2}' "/proc/$pid/status"; }
port=${base##*:}
python3 - "$port" "$((duration + 2))" <<'PY' &
import socket, sys, time
port, until = int(sys.argv[1]), time.time() + float(sys.argv[2])
def opened():
    s = socket.create_connection(("127.0.0.1", port))
    s.sendall(b"GET /health HTTP/1.1\r\nHost: bench\r\n")
    return s
socks = [opened() for _ in range(40)]
while time.time() < until:
    time.sleep(3)
    for i, s in enumerate(socks):
        try:
            s.sendall(b"X-Slow: 1\r\n")
        except OSError:
            socks[i] = opened()
PY
slow_pid=$!
login_until=$((SECONDS + duration + 2))
logins=()
for ((i = 0; i < 32; i++)); do
  (while ((SECONDS < login_until)); do
    curl -s -o /dev/null -XPOST "$api/auth/login" -H 'Content-Type: application/json' \
      -d "{\"account\":\"bench$i@example.com\",\"password\":\"wrong-$RANDOM\"}" || true
  done) &
  logins+=($!)
done
sleep 1
read -r _ a_rps a_p99 < <(run health-under-attack /health)
wait "$slow_pid" "${logins[@]}" 2>/dev/null || true
awk -v r="$a_rps" -v p="$a_p99" -v pm="$(to_ms "$a_p99")" -v hm="$(to_ms "$h_p99")" \
  'BEGIN { printf "%-22s %10s req/s  p99 %8s  p99 %.2fx of idle health (40 slow-header clients, 32 wrong-password sign-ins)\n", "health-under-attack", r, p, pm/hm }'
printf '%-22s %10s MiB peak resident memory of the gateway so far (%s MiB now)\n' "memory" \
  "$(($(rss_kb VmHWM:) / 1024))" "$(($(rss_kb VmRSS:) / 1024))"
# A figure beside its goal: printed, and appended as one tab-separated line to $BENCH_RESULTS when
# that names a file (another script gathers them into one table).
judge() { # measure value goal(">=0.5" or "<=3")
  local verdict
  verdict=$(awk -v v="$2" -v g="$3" 'BEGIN { op = substr(g, 1, 2); t = substr(g, 3) + 0;
    print ((op == ">=" ? v >= t : v <= t) ? "meets" : "misses") }')
  printf '%-22s %s %s (goal %s): %s\n' "" "$1" "$2" "$3" "$verdict"
  if [ -n "${BENCH_RESULTS:-}" ]; then
    printf '%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$verdict" >>"$BENCH_RESULTS"
  fi
}
row() { # name path [base]: prints the row; leaves its figures in row_rps and row_p99 (ms)
  local name=$1 path=$2 p99
  read -r _ row_rps p99 < <(run "$name" "$path" auth "${3:-$base}")
  row_p99=$(to_ms "$p99")
  awk -v n="$name" -v r="$row_rps" -v p="$p99" -v hr="$h_rps" -v pm="$row_p99" -v hm="$(to_ms "$h_p99")" \
    'BEGIN { printf "%-22s %10s req/s  p99 %8s  throughput %.2fx of health, p99 %.2fx of health\n", n, r, p, r/hr, pm/hm }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# The report's goals are ratios to health, and other work on the machine comes in bursts that
# move a p99 by tens of milliseconds. So health, the report and the report on an inquiry holding
# 2,000 quotes are measured in turns, three slices of each, and each figure is the median of its
# three: a burst falls on one slice, not on one side of a ratio.
# No endpoint asks more than 200 suppliers, so the 2,000 quotes are written into a database file
# through the store and a second gateway serves it: a kept report costs the same whatever the
# number of quotes behind it.
slice=${BENCH_SLICE_SECONDS:-2}
median3() { printf '%s\n' "$@" | sort -g | sed -n 2p; }
targets=("health|/health|$base|" "report-polling|/api/v1/inquiry/$inquiry/report?lang=zh|$base|$token")
if [ -x "$build/gateway_bench_seed_report" ]; then
  seeded=$(mktemp -d)
  read -r many_inquiry many_token < <("$build/gateway_bench_seed_report" "$seeded/many.sqlite3" 2000)
  exec {many_out}< <(exec "$build/tessam-gateway" --port 0 --db "$seeded/many.sqlite3")
  many_pid=$!
  read -r line <&"$many_out"
  targets+=("report-2000-quotes|/api/v1/inquiry/$many_inquiry/report?lang=zh|${line#listening on }|$many_token")
fi
declare -A t_rps t_p99
for round in 1 2 3; do
  for target in "${targets[@]}"; do
    IFS='|' read -r name path at auth <<<"$target"
    saved_token=$token
    token=$auth
    read -r _ rps p99 < <(run "$name" "$path" "$auth" "$at" "$slice")
    token=$saved_token
    t_rps[$name]+="$rps " t_p99[$name]+="$(to_ms "$p99") "
  done
done
for target in "${targets[@]}"; do
  IFS='|' read -r name _ <<<"$target"
  # shellcheck disable=SC2086 # the three figures, split on purpose
  t_rps[$name]=$(median3 ${t_rps[$name]}) t_p99[$name]=$(median3 ${t_p99[$name]})
done
hr=${t_rps[health]} hp=${t_p99[health]}
printf '%-22s %10s req/s  p99 %6s ms  (in turns with the next rows; medians of 3 x %s s)\n' \
  "health" "$hr" "$hp" "$slice"
for name in report-polling report-2000-quotes; do
  [ -n "${t_rps[$name]:-}" ] || continue
  awk -v n="$name" -v r="${t_rps[$name]}" -v p="${t_p99[$name]}" -v hr="$hr" -v hp="$hp" \
    'BEGIN { printf "%-22s %10s req/s  p99 %6s ms  throughput %.2fx of health, p99 %.2fx of health\n", n, r, p, r/hr, p/hp }'
  judge "$name throughput / health" "$(ratio "${t_rps[$name]}" "$hr")" ">=0.5"
  judge "$name p99 / health" "$(ratio "${t_p99[$name]}" "$hp")" "<=3"
done
if [ -n "${many_pid:-}" ]; then
  judge "report-2000-quotes throughput / report-polling" \
    "$(ratio "${t_rps[report-2000-quotes]}" "${t_rps[report-polling]}")" ">=0.8"
  kill "$many_pid" 2>/dev/null || true
  wait "$many_pid" 2>/dev/null || true
fi
row negotiation-board /api/v1/negotiations

# Broadcast to first priced report: each buyer is its own signed-in account, broadcasts, then
# polls its report at once and every 3 s after, as the interface does, until a quote is in. All
# buyers broadcast at the same instant, so their polls land together: the worst case for the same
# number of buyers. The quotes' own schedule (1 to 3 s) dominates, so the ratio shows what load adds.
buyers=${BENCH_BUYERS:-50}
poll_s=3
register() { # email
  curl -sf -XPOST "$api/auth/register" -H 'Content-Type: application/json' \
    -d "{\"email\":\"$1\",\"password\":\"benchmark-pass\",\"role\":\"buyer\",\"company_name\":\"Bench\",\"contact_name\":\"B\",\"contact_phone\":\"1\",\"phone\":\"1\"}" |
    json '["access_token"]'
}
now_us() { local t=$EPOCHREALTIME; echo "${t/./}"; }
buyer() { # token start_us; prints ms from broadcast to the first priced report, or "none"
  local token=$1 t0 t1 id body next
  sleep "$(awk -v d=$(($2 - $(now_us))) 'BEGIN { print (d > 0 ? d / 1e6 : 0) }')"
  t0=$(now_us)
  # Read with bash, not python: fifty interpreters starting at once would time the driver.
  body=$(curl -sf -XPOST "$api/inquiry/broadcast" -H "Authorization: Bearer $token" \
    -H 'Content-Type: application/json' -d '{"text":"I want to buy 1,000 LED bulbs","quantity":1000}') || body=
  [[ $body =~ \"inquiry_id\":([0-9]+) ]] || { echo none; return; }
  id=${BASH_REMATCH[1]}
  t1=$(now_us) # the interface's polling starts once the broadcast has answered
  [ -n "${BENCH_TRACE:-}" ] && echo "broadcast $((($(now_us) - t0) / 1000)) ms" >&2
  for ((poll = 0; poll < 20; poll++)); do
    body=$(curl -sf "$api/inquiry/$id/report?lang=en" -H "Authorization: Bearer $token") || body=
    [ -n "${BENCH_TRACE:-}" ] && echo "poll $poll at $((($(now_us) - t0) / 1000)) ms" >&2
    if [[ $body =~ \"quoted\":[1-9] ]]; then
      echo $((($(now_us) - t0) / 1000))
      return
    fi
    next=$((t1 + (poll + 1) * poll_s * 1000000))
    sleep "$(awk -v d=$((next - $(now_us))) 'BEGIN { print (d > 0 ? d / 1e6 : 0) }')"
  done
  echo none
}
round() { # tokens...; prints every buyer's time, one a line
  local start=$(($(now_us) + 500000)) token
  for token in "$@"; do buyer "$token" "$start" & done
  wait
}
tokens=()
for ((i = 0; i < buyers; i++)); do tokens+=("$(register "buyer$i@bench.example.com")"); done
single=()
for i in 0 1 2; do single+=("$(round "${tokens[$i]}")"); done
mapfile -t crowd < <(round "${tokens[@]}")
summary() { # times, one a line -> median p95 max missed
  awk '$1 == "none" { miss++; next } { print } END { print "miss", miss + 0 }' | sort -n | awk '
    $1 == "miss" { miss = $2; next } { v[++n] = $1 }
    END { printf "%s %s %s %d\n", v[int((n + 1) / 2)], v[int(n * 0.95 + 0.999)], v[n], miss }'
}
read -r s_med _ <<<"$(printf '%s\n' "${single[@]}" | summary)"
read -r c_med c_p95 c_max c_miss <<<"$(printf '%s\n' "${crowd[@]}" | summary)"
printf '%-22s %8s ms median (baseline: 1 buyer, median of 3 rounds)\n' "first-priced-report" "$s_med"
awk -v b="$buyers" -v m="$c_med" -v p="$c_p95" -v x="$c_max" -v s="$s_med" -v miss="$c_miss" \
  'BEGIN { printf "%-22s %8s ms median, p95 %s ms, max %s ms with %d buyers polling every 3 s: median %.2fx, p95 %.2fx of 1 buyer%s\n",
    "first-priced-report", m, p, x, b, m/s, p/s, (miss > 0 ? sprintf(" (%d never priced)", miss) : "") }'

[ -x "$build/gateway_bench_startup" ] && "$build/gateway_bench_startup" 10000
# Customer search over 100 000 buyers beside 1 000, the workbench with 10 000 quotes beside 100.
[ -x "$build/gateway_bench_seller" ] && "$build/gateway_bench_seller" 100000 10000
# The negotiation board with 10 000 running negotiations beside 10, and the cost of a round.
[ -x "$build/gateway_bench_negotiations" ] && "$build/gateway_bench_negotiations" 10000
