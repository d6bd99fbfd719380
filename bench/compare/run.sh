#!/usr/bin/env bash
# Side by side in one run: the Teen Patti relay and a Colyseus 0.16 relay room, the same load
# shape (ROOMS rooms of PER_ROOM clients, each call relayed to the others), each server started
# fresh for each rate and pinned to the same SERVER_CPUS, the load tools pinned to LOAD_CPUS.
# Prints both tools' lines for each rate, then delivered messages a second, p99 and server
# memory per connection for each side, the ratios, and whether the target holds:
# ours >= 3x the delivered messages a second, p99 <= theirs, memory per connection <= 1/4.
#
# Usage: bench/compare/run.sh [BUILD_DIR]      (BUILD_DIR defaults to build)
#   env: ROOMS=1000 PER_ROOM=5 SECONDS_EACH=60 RATES="2 10 20" DRAIN=3
#        SERVER_CPUS=0,1 LOAD_CPUS=2-<last cpu> TP_THREADS=8 NODE_WORKERS=10 NICE_LEVEL=-10
#        IO_THREADS (passed to teenpatti-server as --io-threads when set; its default otherwise)
# Both servers and both load tools run at the same raised priority (as root), so that other work
# on a shared machine disturbs the two sides alike and as little as it can.
# npm install runs here, at bench time only; nothing of this is built or run by the tests.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
rooms=${ROOMS:-1000}
per_room=${PER_ROOM:-5}
secs=${SECONDS_EACH:-60}
rates=${RATES:-"2 10 20"}
drain=${DRAIN:-3}
ncpu=$(nproc --all)
server_cpus=${SERVER_CPUS:-0,1}
load_cpus=${LOAD_CPUS:-2-$((ncpu - 1))}
tp_threads=${TP_THREADS:-8}
node_workers=${NODE_WORKERS:-10}
prio=()
if [ "$(id -u)" = 0 ]; then prio=(nice -n "${NICE_LEVEL:--10}"); fi
conns=$((rooms * per_room))
colyseus_dir=$root/bench/colyseus
logs=$(mktemp -d /tmp/tp-compare.XXXXXX)

if [ "$ncpu" -lt 4 ]; then
  echo "note: $ncpu CPUs; servers and load tools will share CPUs (set SERVER_CPUS / LOAD_CPUS)" >&2
fi
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true

# ---- the two sides' programs ---------------------------------------------------------------
echo "== npm install in bench/colyseus" >&2
(cd "$colyseus_dir" && { npm ci --no-audit --no-fund --silent || npm install --no-audit --no-fund --silent; }) >&2

tp_server=$build/teenpatti-server
tp_loadgen=$build/teenpatti-loadgen
ours_ready=1
if [ ! -x "$tp_server" ] || [ ! -x "$tp_loadgen" ]; then
  if [ -f "$build/CMakeCache.txt" ]; then
    echo "== building teenpatti-server and teenpatti-loadgen in $build" >&2
    cmake --build "$build" --target teenpatti-server teenpatti-loadgen -j"$ncpu" >&2 || true
  fi
  if [ ! -x "$tp_server" ] || [ ! -x "$tp_loadgen" ]; then
    echo "ours: $tp_server or $tp_loadgen missing; measuring Colyseus only" >&2
    ours_ready=0
  fi
fi

# ---- helpers ------------------------------------------------------------------------------
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
wait_port() { for _ in $(seq 200); do (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0; sleep 0.1; done; return 1; }
rss_mb() { awk '/^VmRSS:/ {printf "%.1f", $2/1024}' "/proc/$1/status"; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
field() { tr ' ' '\n' <<<"$1" | awk -F= -v k="$2" '$1==k {print $2}'; }
stop_server() {
  kill -TERM "$1" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
server_pid=
trap '[ -n "$server_pid" ] && stop_server "$server_pid"' EXIT

start_server() {  # side port -> sets server_pid
  local side=$1 port=$2
  if [ "$side" = ours ]; then
    "${prio[@]}" taskset -c "$server_cpus" "$tp_server" --relay-port "$port" --web-port 0 --host 127.0.0.1 --quiet --unlimited-address 127.0.0.1 \
      ${IO_THREADS:+--io-threads "$IO_THREADS"} --data-dir "$logs/data-$port" 2>"$logs/ours-$port.log" &
  else
    "${prio[@]}" taskset -c "$server_cpus" node "$colyseus_dir/relay-server.js" --port "$port" --host 127.0.0.1 \
      --max-clients "$per_room" 2>"$logs/colyseus-$port.log" &
  fi
  server_pid=$!
  wait_port "$port" || { echo "$side server did not listen on $port" >&2; return 1; }
  sleep 0.5
}

run_load() {  # side port rate -> prints the tool's line; stderr to the log
  local side=$1 port=$2 rate=$3
  if [ "$side" = ours ]; then
    "${prio[@]}" taskset -c "$load_cpus" "$tp_loadgen" --server "127.0.0.1:$port" --rooms "$rooms" --clients-per-room "$per_room" \
      --rate "$rate" --seconds "$secs" --drain "$drain" --threads "$tp_threads"
  else
    "${prio[@]}" taskset -c "$load_cpus" node "$colyseus_dir/loadgen.js" --server "127.0.0.1:$port" --rooms "$rooms" \
      --clients-per-room "$per_room" --rate "$rate" --seconds "$secs" --drain "$drain" --workers "$node_workers" \
      --server-pid "$server_pid"
  fi
}

declare -A line idle srv_cpu load_cpu
measure() {  # side rate
  local side=$1 rate=$2 port t0 t1 started tl
  port=$(free_port)
  start_server "$side" "$port"
  idle[$side.$rate]=$(rss_mb "$server_pid")
  t0=$(cpu_ticks "$server_pid")
  started=$(date +%s.%N)
  # The load tool's own CPU time (user + system, all threads and children) over its wall time.
  tl=$( { TIMEFORMAT='%U %S %R'; time run_load "$side" "$port" "$rate" >"$logs/$side-$rate.out" 2>>"$logs/$side-$rate.err"; } 2>&1 ) || true
  t1=$(cpu_ticks "$server_pid" 2>/dev/null || echo "$t0")
  line[$side.$rate]=$(tail -n 1 "$logs/$side-$rate.out")
  [ -n "${line[$side.$rate]}" ] || line[$side.$rate]="failed (see $logs/$side-$rate.err)"
  # Server CPU in cores, over set-up, sending and drain.
  srv_cpu[$side.$rate]=$(awk -v a="$t0" -v b="$t1" -v s="$started" -v e="$(date +%s.%N)" -v hz="$(getconf CLK_TCK)" \
    'BEGIN{printf "%.2f", (b - a) / hz / (e - s)}')
  load_cpu[$side.$rate]=$(awk -v t="$tl" 'BEGIN{split(t, f, " "); printf "%.2f", (f[1] + f[2]) / f[3]}')
  kill -0 "$server_pid" 2>/dev/null || echo "$side server died during rate $rate (see $logs)" >&2
  stop_server "$server_pid"
  server_pid=
  echo "$side rate=$rate ${line[$side.$rate]}"
  grep -h 'client processes' "$logs/$side-$rate.err" 2>/dev/null | sed "s/^/    /" || true
}

echo "== $(date -u '+%Y-%m-%d %H:%M UTC'); $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $ncpu CPUs"
echo "== $rooms rooms x $per_room clients ($conns connections), ${secs} s per rate, drain ${drain} s; servers on CPUs $server_cpus, load tools on CPUs $load_cpus"
echo "== node $(node --version); logs in $logs"
for rate in $rates; do
  [ "$ours_ready" = 1 ] && measure ours "$rate"
  measure colyseus "$rate"
done

# ---- summary ------------------------------------------------------------------------------
echo
echo "== summary (msg/s = delivered / ${secs} s; mem/conn = server RSS at the end of sending / connections;"
echo "   delta mem/conn subtracts the idle server's RSS; cpu = cores busy, server over its run, load tool over its run)"
printf '%-9s %5s %12s %9s %9s %10s %9s %14s %8s %8s\n' side rate msg/s lost p99_ms rss_mb kb/conn "delta kb/conn" srv_cpu load_cpu
declare -A mps p99 kb
for rate in $rates; do
  for side in ours colyseus; do
    [ -n "${line[$side.$rate]:-}" ] || continue
    l=${line[$side.$rate]}
    d=$(field "$l" delivered); lost=$(field "$l" lost); p=$(field "$l" p99_ms); m=$(field "$l" server_rss_mb)
    [ -n "$d" ] || { printf '%-9s %5s %s\n' "$side" "$rate" "$l"; continue; }
    mps[$side.$rate]=$(awk -v d="$d" -v s="$secs" 'BEGIN{printf "%.0f", d / s}')
    kb[$side.$rate]=$(awk -v m="$m" -v c="$conns" 'BEGIN{printf "%.1f", m * 1024 / c}')
    dkb=$(awk -v m="$m" -v i="${idle[$side.$rate]}" -v c="$conns" 'BEGIN{printf "%.1f", (m - i) * 1024 / c}')
    p99[$side.$rate]=$p
    printf '%-9s %5s %12s %9s %9s %10s %9s %14s %8s %8s\n' "$side" "$rate" "${mps[$side.$rate]}" "$lost" "$p" "$m" \
      "${kb[$side.$rate]}" "$dkb" "${srv_cpu[$side.$rate]}" "${load_cpu[$side.$rate]}"
  done
done
echo
for rate in $rates; do
  if [ -z "${mps[ours.$rate]:-}" ] || [ -z "${mps[colyseus.$rate]:-}" ]; then
    echo "rate=$rate: no ratio (one side has no figures)"
    continue
  fi
  awk -v r="$rate" -v ma="${mps[ours.$rate]}" -v mb="${mps[colyseus.$rate]}" -v pa="${p99[ours.$rate]}" \
      -v pb="${p99[colyseus.$rate]}" -v ka="${kb[ours.$rate]}" -v kb="${kb[colyseus.$rate]}" 'BEGIN{
    t = ma / mb; m = ka / kb
    printf "rate=%s: ours/colyseus msg/s %.2fx (target >= 3), p99 %.2f vs %.2f ms (target ours <= theirs), mem/conn %.2f (target <= 0.25): %s\n",
      r, t, pa, pb, m, (t >= 3 && pa <= pb && m <= 0.25) ? "target met" : "target not met"
  }'
done

# Each side's peak: the rate at which it delivered the most messages a second, whatever its p99.
best() {  # side -> "msg/s rate p99 kb"
  local side=$1 r out=""
  for r in $rates; do
    [ -n "${mps[$side.$r]:-}" ] || continue
    if [ -z "$out" ] || [ "${mps[$side.$r]}" -gt "${out%% *}" ]; then out="${mps[$side.$r]} $r ${p99[$side.$r]} ${kb[$side.$r]}"; fi
  done
  echo "$out"
}
bo=$(best ours); bc=$(best colyseus)
if [ -n "$bo" ] && [ -n "$bc" ]; then
  awk -v o="$bo" -v c="$bc" 'BEGIN{
    split(o, a, " "); split(c, b, " ")
    t = a[1] / b[1]; m = a[4] / b[4]
    printf "peak: ours %d msg/s (rate %s, p99 %.2f ms), colyseus %d msg/s (rate %s, p99 %.2f ms): %.2fx msg/s, mem/conn %.2f: %s\n",
      a[1], a[2], a[3], b[1], b[2], b[3], t, m, (t >= 3 && a[3] <= b[3] && m <= 0.25) ? "target met" : "target not met"
  }'
fi
