#!/usr/bin/env bash
# A mass disconnect beside a room that plays on: IDLE_CONNS clients sit idle in rooms of 5 on one
# pinned core (no I/O threads; or IO_THREADS I/O threads beside the logic on SERVER_CPUS), a probe room of 5 sends PROBE_RATE calls a second per client, and
# after WAIT seconds the idle clients' process is killed, so all of them drop at once. Prints the
# probe's line: its p99 is how long the drop held the other rooms up.
#
# Usage: bench/compare/mass-drop.sh [BUILD_DIR]      (BUILD_DIR defaults to build)
#   env: IDLE_CONNS=10000 PROBE_RATE=50 PROBE_SECONDS=10 WAIT=4 CORE=0 LOAD_CPUS=4-<last>
#        PROBE_CPUS=2,3 IO_THREADS=0 SERVER_CPUS=<CORE> NICE_LEVEL=-10
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
idle=${IDLE_CONNS:-10000}
rate=${PROBE_RATE:-50}
secs=${PROBE_SECONDS:-10}
wait_s=${WAIT:-4}
ncpu=$(nproc --all)
core=${CORE:-0}
load_cpus=${LOAD_CPUS:-4-$((ncpu - 1))}
probe_cpus=${PROBE_CPUS:-2,3}
io_threads=${IO_THREADS:-0}
server_cpus=${SERVER_CPUS:-$core}
prio=()
if [ "$(id -u)" = 0 ]; then prio=(nice -n "${NICE_LEVEL:--10}"); fi
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
logs=$(mktemp -d /tmp/tp-massdrop.XXXXXX)
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')

"${prio[@]}" taskset -c "$server_cpus" "$build/teenpatti-server" --relay-port "$port" --web-port 0 --host 127.0.0.1 --quiet \
  --unlimited-address 127.0.0.1 --io-threads "$io_threads" --data-dir "$logs/data" 2>"$logs/server.log" &
server=$!
idle_pid=
trap 'kill -KILL $idle_pid 2>/dev/null || true; kill $server 2>/dev/null || true' EXIT
for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.1; done

"${prio[@]}" taskset -c "$load_cpus" "$build/teenpatti-loadgen" --server "127.0.0.1:$port" --rooms $((idle / 5)) \
  --rate 0 --seconds 600 --threads 6 >/dev/null 2>"$logs/idle.err" &
idle_pid=$!
for _ in $(seq 600); do grep -q 'sending for' "$logs/idle.err" && break; sleep 0.1; done
"${prio[@]}" taskset -c "$probe_cpus" "$build/teenpatti-loadgen" --server "127.0.0.1:$port" --rooms 1 \
  --room-prefix probe --rate "$rate" --seconds "$secs" --threads 1 >"$logs/probe.out" 2>"$logs/probe.err" &
probe=$!
for _ in $(seq 100); do grep -q 'sending for' "$logs/probe.err" && break; sleep 0.1; done
sleep "$wait_s"
kill -KILL "$idle_pid"
idle_pid=
wait "$probe" || true
echo "== $(date -u '+%Y-%m-%d %H:%M UTC'); $idle connections dropped at once on CPUs $server_cpus ($io_threads I/O threads), load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "probe: $(tail -n 1 "$logs/probe.out")"
