#!/usr/bin/env bash
# Side by side, in one run: the Teen Patti relay and a Colyseus 0.16 relay room on Node.js,
# the same load shape (rooms of 5, each call relayed to the other 4), the same figures.
# For each server and each rate: sent, delivered, lost, p50, p99, server memory; then each
# side's best delivered messages a second with p99 <= 25 ms and nothing lost, and the server
# memory per connection. Servers share SERVER_CORES, load tools run on LOAD_CORES.
# npm install runs here (bench time only), never in the build or the tests.
# Usage: bench/colyseus/run.sh [BUILD_DIR]   env: ROOMS=1000 SECONDS_EACH=20 RATES="0.5 1 2 ..." IO_THREADS=1
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
rooms=${ROOMS:-1000}
secs=${SECONDS_EACH:-20}
rates=${RATES:-"0.5 1 2 3 4 5 6 8 10"}
# With six cores or more the servers get two of their own; below that everything shares.
if [ "$(nproc)" -ge 6 ]; then
  server_cores=${SERVER_CORES:-0,1}; load_cores=${LOAD_CORES:-2-5}
else
  server_cores=${SERVER_CORES:-0-$(($(nproc) - 1))}; load_cores=${LOAD_CORES:-$server_cores}
fi
conns=$((rooms * 5))

(cd "$here" && npm install --no-audit --no-fund --silent >/dev/null)

pin() { if command -v taskset >/dev/null; then exec taskset -c "$1" "${@:2}"; else exec "${@:2}"; fi; }
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
wait_port() { for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0; sleep 0.1; done; return 1; }
rss() { awk '/VmRSS/ {printf "%.1f", $2/1024}' "/proc/$1/status"; }
field() { echo "$1" | tr ' ' '\n' | awk -F= -v k="$2" '$1==k {print $2}'; }

declare -A best_rate best_line idle
sweep() {  # side pid load-command...
  local side=$1 pid=$2; shift 2
  idle[$side]=$(rss "$pid")
  best_rate[$side]=0
  for rate in $rates; do
    local line
    line=$( ("$@" --rooms "$rooms" --clients-per-room 5 --rate "$rate" --seconds "$secs") 2>/dev/null || echo "failed")
    echo "$side rate=$rate $line"
    [ "$line" = failed ] && break
    local lost p99
    lost=$(field "$line" lost); p99=$(field "$line" p99_ms)
    if [ "$lost" = 0 ] && awk -v p="$p99" 'BEGIN{exit !(p <= 25.0)}'; then
      best_rate[$side]=$rate; best_line[$side]=$line
    else
      break
    fi
  done
}

echo "== $rooms rooms x 5 clients ($conns connections), ${secs} s per rate; servers on cores $server_cores, load on $load_cores"

port=$(free_port)
(pin "$server_cores" "$build/teenpatti-server" --relay-port "$port" --web-port 0 --host 127.0.0.1 --quiet --io-threads "${IO_THREADS:-1}" --data-dir "$(mktemp -d)") &
ours=$!
wait_port "$port"
sweep teenpatti "$ours" pin "$load_cores" "$build/teenpatti-loadgen" --server "127.0.0.1:$port" --threads 2
kill "$ours"; wait "$ours" 2>/dev/null || true

port=$(free_port)
(cd "$here" && PORT=$port pin "$server_cores" node server.js 2>/dev/null) &
theirs=$!
wait_port "$port"
sleep 0.5
sweep colyseus "$theirs" pin "$load_cores" node "$here/load.js" --server "127.0.0.1:$port" --workers 4 --server-pid "$theirs"
kill "$theirs"; wait "$theirs" 2>/dev/null || true

echo "== results (best rate with p99 <= 25 ms and nothing lost)"
for side in teenpatti colyseus; do
  line=${best_line[$side]:-}
  if [ -z "$line" ]; then echo "$side: no rate met the bound"; continue; fi
  delivered=$(field "$line" delivered); p99=$(field "$line" p99_ms); mem=$(field "$line" server_rss_mb)
  per_conn=$(awk -v m="$mem" -v i="${idle[$side]}" -v c="$conns" 'BEGIN{printf "%.1f", (m - i) * 1024 / c}')
  mps=$(awk -v d="$delivered" -v s="$secs" 'BEGIN{printf "%.0f", d / s}')
  echo "$side: rate=${best_rate[$side]} delivered_per_s=$mps p99_ms=$p99 server_rss_mb=$mem idle_rss_mb=${idle[$side]} kb_per_connection=$per_conn"
  eval "mps_$side=$mps; kb_$side=$per_conn; p99_$side=$p99"
done
if [ -n "${mps_teenpatti:-}" ] && [ -n "${mps_colyseus:-}" ]; then
  awk -v a="$mps_teenpatti" -v b="$mps_colyseus" -v ka="$kb_teenpatti" -v kb="$kb_colyseus" \
    'BEGIN{printf "throughput ratio (ours/colyseus): %.2f   memory per connection ratio (ours/colyseus): %.2f\n", a/b, ka/kb}'
fi
