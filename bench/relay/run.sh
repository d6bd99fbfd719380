#!/usr/bin/env bash
# The relay load target on one node over loopback: 1,000 rooms x 5 clients at 2 remote calls
# a second per client for 60 s (p99 within 25 ms, nothing lost), then a sweep for the highest
# rate per client that keeps p99 within 25 ms with nothing lost.
# Server and load tool share two cores (taskset), as on the 2-core reference machine.
# Usage: bench/relay/run.sh [BUILD_DIR]
#   env: SECONDS_TARGET=60 SECONDS_SWEEP=20 CORES=0,1 LOAD_CORES=$CORES IO_THREADS=1
set -euo pipefail
build=${1:-build}
server=$build/teenpatti-server
loadgen=$build/teenpatti-loadgen
cores=${CORES:-0,1}
load_cores=${LOAD_CORES:-$cores}
target_s=${SECONDS_TARGET:-60}
sweep_s=${SECONDS_SWEEP:-20}
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
pin=() load_pin=()
if command -v taskset >/dev/null; then pin=(taskset -c "$cores"); load_pin=(taskset -c "$load_cores"); fi

(exec "${pin[@]}" "$server" --relay-port "$port" --web-port 0 --host 127.0.0.1 --quiet --unlimited-address 127.0.0.1 --io-threads "${IO_THREADS:-1}" --data-dir "$(mktemp -d)") &
spid=$!
trap 'kill $spid 2>/dev/null || true' EXIT
for _ in $(seq 50); do (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null && break; sleep 0.1; done

run() {  # rooms per-room rate seconds
  "${load_pin[@]}" "$loadgen" --server 127.0.0.1:$port --rooms "$1" --clients-per-room "$2" --rate "$3" --seconds "$4" 2>/dev/null
}
p99_ok() {  # line
  awk -v l="$1" 'BEGIN{ split(l, f, " "); for (i in f) { split(f[i], kv, "="); v[kv[1]] = kv[2] }
    exit !(v["lost"] == 0 && v["p99_ms"] <= 25.0) }'
}

echo "== target: 1000 rooms x 5 clients, 2 calls/s per client, ${target_s} s, server cores $cores, load cores $load_cores"
line=$(run 1000 5 2 "$target_s")
echo "rate=2 $line"
if p99_ok "$line"; then echo "target: PASS"; else echo "target: FAIL"; fi

echo "== sweep: highest rate per client with p99 <= 25 ms and nothing lost (${sweep_s} s each)"
best=2
for rate in 3 4 5 6 8 10 15 20 30 40; do
  line=$(run 1000 5 "$rate" "$sweep_s")
  echo "rate=$rate $line"
  if p99_ok "$line"; then best=$rate; else break; fi
done
echo "highest rate per client within 25 ms p99: $best calls/s ($((best * 5000)) calls/s in, $((best * 20000)) deliveries/s out)"
