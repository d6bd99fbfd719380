#!/usr/bin/env bash
# Side by side in one run: the Teen Patti relay ("ours"), the same relay as one node of two
# sharing a Redis directory ("ours-redis": a local redis-server, a second idle node, the load on
# the first), a Colyseus 0.16 relay room, and the floor (bench/floor: a bare one-thread epoll
# fan-out of the same frames), under the same load
# shape (rooms of PER_ROOM clients, each call relayed to the others of its room). Each server is
# started fresh for each measurement; load tools run on LOAD_CPUS.
#
#   1. per core: each server pinned to CORE (ours with no I/O threads: logic and sockets on one
#      thread), RATE calls a second per client, for each size in SIZES connections: the most
#      connections with p99 <= P99_MS and nothing lost. A side stops at its first failing size.
#   2. saturation: each server given SAT_CPUS (the cores it can use: ours with SAT_IO_THREADS
#      I/O threads, Colyseus and the floor are one event loop each), SAT_ROOMS rooms at SAT_RATE:
#      messages delivered a second and their p99.
#   3. idle: IDLE_CONNS connections in rooms sending nothing but their keepalives, the server
#      on CORE: its CPU over IDLE_SECONDS, and its memory per connection. Each load client sends a
#      keepalive when it has sent nothing for LOAD_KEEPALIVE seconds and pings a server it has not
#      heard for LOAD_ASK_QUIET, as the game's client does; the floor reads the keepalives and
#      answers the pings. The older scheme, where the server pings its quiet peers: LOAD_KEEPALIVE=0
#      (the clients only answer pings) and FLOOR_PING=5 (the floor pings each connection quiet that
#      long, in batches).
# LOAD_POLL=1 keeps the load tool's threads polling instead of sleeping in epoll_wait, so a
# server's send() does not also pay for waking the receiving thread, as it does on loopback and
# would not over a network (give it LOAD_THREADS no more than the load CPUs).
# Prints each tool's line as it goes, then one table.
#
# Usage: bench/compare/run.sh [BUILD_DIR]      (BUILD_DIR defaults to build)
#   env: SIZES="1000 2000 3000 4000 5000 6000 7000 8000 10000 12000 14000 16000" RATE=2 SECONDS_EACH=20 P99_MS=25 DRAIN=3
#        SAT_ROOMS=1000 SAT_RATE=20 SAT_CPUS=0,1 SAT_IO_THREADS=1 IDLE_CONNS=10000 IDLE_SECONDS=60 FLOOR_PING=0
#        LOAD_KEEPALIVE=4 LOAD_ASK_QUIET=60 LOAD_POLL=0
#        CORE=0 LOAD_CPUS=2-<last cpu> PER_ROOM=5 TP_THREADS=8 (with LOAD_POLL=1: the load CPUs) NODE_WORKERS=10 NICE_LEVEL=-10
#        SIDES="ours ours-redis colyseus floor" PHASES="core sat idle"
# Servers and load tools run at the same raised priority (as root), so that other work on a
# shared machine disturbs every side alike and as little as it can.
# npm install runs here, at bench time only; nothing of this is built or run by the tests.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
sizes=${SIZES:-"1000 2000 3000 4000 5000 6000 7000 8000 10000 12000 14000 16000"}
rate=${RATE:-2}
secs=${SECONDS_EACH:-20}
p99_max=${P99_MS:-25}
drain=${DRAIN:-3}
sat_rooms=${SAT_ROOMS:-1000}
sat_rate=${SAT_RATE:-20}
sat_cpus=${SAT_CPUS:-0,1}
sat_io=${SAT_IO_THREADS:-1}
idle_conns=${IDLE_CONNS:-10000}
idle_secs=${IDLE_SECONDS:-60}
floor_ping=${FLOOR_PING:-0}
load_keepalive=${LOAD_KEEPALIVE:-4}
load_ask_quiet=${LOAD_ASK_QUIET:-60}
load_poll=${LOAD_POLL:-0}
floor_extra=()  # the floor's keepalive, in the idle phase only
per_room=${PER_ROOM:-5}
ncpu=$(nproc --all)
core=${CORE:-0}
load_cpus=${LOAD_CPUS:-2-$((ncpu - 1))}
count_cpus() { taskset -c "$1" nproc 2>/dev/null || echo 8; }
if [ "$load_poll" = 1 ]; then tp_threads=${TP_THREADS:-$(count_cpus "$load_cpus")}; else tp_threads=${TP_THREADS:-8}; fi
load_extra=(--keepalive "$load_keepalive" --ask-quiet "$load_ask_quiet")
[ "$load_poll" = 1 ] && load_extra+=(--poll)
node_workers=${NODE_WORKERS:-10}
sides=${SIDES:-"ours ours-redis colyseus floor"}
phases=${PHASES:-"core sat idle"}
phase() { [[ " $phases " == *" $1 "* ]]; }
prio=()
if [ "$(id -u)" = 0 ]; then prio=(nice -n "${NICE_LEVEL:--10}"); fi
colyseus_dir=$root/bench/colyseus
logs=$(mktemp -d /tmp/tp-compare.XXXXXX)

if [ "$ncpu" -lt 4 ]; then
  echo "note: $ncpu CPUs; servers and load tools will share CPUs (set CORE / SAT_CPUS / LOAD_CPUS)" >&2
fi
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true

# ---- the programs ---------------------------------------------------------------------------
tp_server=$build/teenpatti-server
tp_loadgen=$build/teenpatti-loadgen
tp_floor=$build/teenpatti-floor
if [ ! -x "$tp_server" ] || [ ! -x "$tp_loadgen" ] || [ ! -x "$tp_floor" ]; then
  if [ -f "$build/CMakeCache.txt" ]; then
    echo "== building teenpatti-server, teenpatti-loadgen and teenpatti-floor in $build" >&2
    cmake --build "$build" --target teenpatti-server teenpatti-loadgen teenpatti-floor -j"$ncpu" >&2 || true
  fi
fi
wanted=
for side in $sides; do
  case $side in
    ours) [ -x "$tp_server" ] && [ -x "$tp_loadgen" ] || { echo "ours: $tp_server or $tp_loadgen missing; left out" >&2; continue; } ;;
    ours-redis)
      [ -x "$tp_server" ] && [ -x "$tp_loadgen" ] && command -v redis-server >/dev/null && command -v redis-cli >/dev/null ||
        { echo "ours-redis: redis-server, redis-cli or our programs missing; left out" >&2; continue; } ;;
    floor) [ -x "$tp_floor" ] && [ -x "$tp_loadgen" ] || { echo "floor: $tp_floor missing; left out" >&2; continue; } ;;
    colyseus)
      echo "== npm install in bench/colyseus" >&2
      (cd "$colyseus_dir" && { npm ci --no-audit --no-fund --silent || npm install --no-audit --no-fund --silent; }) >&2 ||
        { echo "colyseus: npm install failed; left out" >&2; continue; } ;;
  esac
  wanted="$wanted $side"
done
sides=$wanted

# ---- helpers --------------------------------------------------------------------------------
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
wait_port() { for _ in $(seq 200); do (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0; sleep 0.1; done; return 1; }
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
field() { tr ' ' '\n' <<<"$1" | awk -F= -v k="$2" '$1==k {print $2}'; }
stop_pid() {
  kill -TERM "$1" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
server_pid=
load_pid=
extra_pids=()  # beside the measured server: Redis and the second node
stop_extras() {
  local p
  for p in "${extra_pids[@]}"; do stop_pid "$p"; done
  extra_pids=()
}
trap '[ -n "$load_pid" ] && stop_pid "$load_pid"; [ -n "$server_pid" ] && stop_pid "$server_pid"; stop_extras' EXIT
redis_cmds() { redis-cli -p "$redis_port" info stats 2>/dev/null | awk -F: '/^total_commands_processed/ {print $2 + 0}'; }

start_server() {  # side port cpus io_threads -> sets server_pid
  local side=$1 port=$2 cpus=$3 io=$4
  case $side in
    ours)
      "${prio[@]}" taskset -c "$cpus" "$tp_server" --relay-port "$port" --web-port 0 --host 127.0.0.1 --quiet \
        --unlimited-address 127.0.0.1 --io-threads "$io" --data-dir "$logs/data-$port" 2>"$logs/ours-$port.log" & ;;
    ours-redis)
      # Redis and the second node run beside the load tools, the measured node on its own CPUs.
      redis_port=$(free_port)
      taskset -c "$load_cpus" redis-server --port "$redis_port" --bind 127.0.0.1 --save '' --appendonly no \
        >"$logs/redis-$redis_port.log" 2>&1 &
      extra_pids+=($!)
      wait_port "$redis_port" || { echo "redis-server did not listen on $redis_port" >&2; return 1; }
      local other
      other=$(free_port)
      taskset -c "$load_cpus" "$tp_server" --relay-port "$other" --web-port 0 --host 127.0.0.1 --quiet \
        --unlimited-address 127.0.0.1 --directory "redis://127.0.0.1:$redis_port" --node-id node-b \
        --data-dir "$logs/data-$other" 2>"$logs/ours-redis-b-$other.log" &
      extra_pids+=($!)
      "${prio[@]}" taskset -c "$cpus" "$tp_server" --relay-port "$port" --web-port 0 --host 127.0.0.1 --quiet \
        --unlimited-address 127.0.0.1 --io-threads "$io" --directory "redis://127.0.0.1:$redis_port" --node-id node-a \
        --data-dir "$logs/data-$port" 2>"$logs/ours-redis-$port.log" & ;;
    colyseus)
      "${prio[@]}" taskset -c "$cpus" node "$colyseus_dir/relay-server.js" --port "$port" --host 127.0.0.1 \
        --max-clients "$per_room" 2>"$logs/colyseus-$port.log" & ;;
    floor)
      "${prio[@]}" taskset -c "$cpus" "$tp_floor" --port "$port" --host 127.0.0.1 "${floor_extra[@]}" 2>"$logs/floor-$port.log" & ;;
  esac
  server_pid=$!
  wait_port "$port" || { echo "$side server did not listen on $port" >&2; return 1; }
  sleep 0.5
}

start_load() {  # side port rooms rate seconds out err -> sets load_pid
  local side=$1 port=$2 rooms=$3 r=$4 s=$5 out=$6 err=$7
  if [ "$side" = colyseus ]; then  # ours, ours-redis and the floor share teenpatti-loadgen
    "${prio[@]}" taskset -c "$load_cpus" node "$colyseus_dir/loadgen.js" --server "127.0.0.1:$port" --rooms "$rooms" \
      --clients-per-room "$per_room" --rate "$r" --seconds "$s" --drain "$drain" --workers "$node_workers" \
      --server-pid "$server_pid" >"$out" 2>"$err" &
  else
    "${prio[@]}" taskset -c "$load_cpus" "$tp_loadgen" --server "127.0.0.1:$port" --rooms "$rooms" \
      --clients-per-room "$per_room" --rate "$r" --seconds "$s" --drain "$drain" --threads "$tp_threads" \
      "${load_extra[@]}" >"$out" 2>"$err" &
  fi
  load_pid=$!
}

# One measurement: a fresh server, the load, the server's CPU over the sending window only.
# Sets m_line (the load tool's line) and m_cpu (cores the server kept busy while sending).
measure() {  # side cpus io rooms rate seconds tag
  local side=$1 cpus=$2 io=$3 rooms=$4 r=$5 s=$6 tag=$7 port t0 t1 w0 w1
  port=$(free_port)
  m_line="failed"
  m_cpu=na
  m_rss0=0
  m_redis=
  start_server "$side" "$port" "$cpus" "$io" || return 0
  m_rss0=$(rss_kb "$server_pid")
  local out=$logs/$side-$tag.out err=$logs/$side-$tag.err
  local cz=0 c0=0 c1=0 c2=0 lead=0
  [ "$side" = ours-redis ] && cz=$(redis_cmds)
  start_load "$side" "$port" "$rooms" "$r" "$s" "$out" "$err"
  for _ in $(seq 1800); do
    grep -q 'sending for' "$err" 2>/dev/null && break
    kill -0 "$load_pid" 2>/dev/null || break
    sleep 0.1
  done
  t0=$(cpu_ticks "$server_pid"); w0=$(date +%s.%N)
  if [ "$side" = ours-redis ]; then
    # The directory's thread may still be publishing the joins when the sending starts: the
    # commands of a second of sending are counted from a quarter into the window.
    lead=$(awk -v s="$s" 'BEGIN{printf "%.1f", s / 4}')
    sleep "$lead"
    c0=$(redis_cmds)
    sleep "$(awk -v s="$s" -v l="$lead" 'BEGIN{printf "%.1f", s - l}')"
  else
    sleep "$s"
  fi
  t1=$(cpu_ticks "$server_pid"); w1=$(date +%s.%N)
  [ "$side" = ours-redis ] && c1=$(redis_cmds)
  wait "$load_pid" 2>/dev/null || true
  load_pid=
  if [ "$side" = ours-redis ]; then
    sleep 1  # the leaves reach Redis from the directory's thread
    c2=$(redis_cmds)
    # Redis commands a client's join (the set-up, with a room made for every fifth) and leave
    # cost, and a second of sending (heartbeats only: calls within a room never touch Redis).
    # Per join: everything from the start of the load to a quarter into the sending.
    m_redis=$(awk -v z="$cz" -v a="$c0" -v b="$c1" -v c="$c2" -v n="$((rooms * per_room))" -v s="$s" -v l="$lead" \
      'BEGIN{r = (b - a) / (s - l); printf "redis_cmds_per_join=%.2f redis_cmds_per_leave=%.2f redis_cmds_per_s_sending=%.1f", (a - z) / n, (c - b) / n, r}')
  fi
  m_line=$(tail -n 1 "$out" 2>/dev/null)
  [ -n "$m_line" ] || m_line="failed (see $err)"
  m_cpu=$(awk -v a="$t0" -v b="$t1" -v s="$w0" -v e="$w1" -v hz="$(getconf CLK_TCK)" \
    'BEGIN{printf "%.3f", (b - a) / hz / (e - s)}')
  kill -0 "$server_pid" 2>/dev/null || echo "$side server died during $tag (see $logs)" >&2
  stop_pid "$server_pid"
  server_pid=
  stop_extras
  echo "$side $tag $m_line server_cpu=$m_cpu${m_redis:+ $m_redis}"
  grep -h 'client processes' "$err" 2>/dev/null | sed "s/^/    /" || true
}

ok_line() {  # line -> 0 when nothing was lost and p99 <= P99_MS
  local d lost p
  d=$(field "$1" delivered); lost=$(field "$1" lost); p=$(field "$1" p99_ms)
  [ -n "$d" ] && [ "$d" -gt 0 ] && [ "$lost" = 0 ] && awk -v p="$p" -v m="$p99_max" 'BEGIN{exit !(p <= m)}'
}

echo "== $(date -u '+%Y-%m-%d %H:%M UTC'); $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $ncpu CPUs, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== sides:$sides; $per_room clients a room; load tools on CPUs $load_cpus ($tp_threads loadgen threads$([ "$load_poll" = 1 ] && echo ', polling')); logs in $logs"
echo "== keepalive: clients after ${load_keepalive} s of their own quiet, a ping to a server quiet ${load_ask_quiet} s; floor pings after ${floor_ping} s (0: never)"
command -v node >/dev/null && echo "== node $(node --version)"

declare -A per_core per_core_p99 sat_mps sat_p99 sat_cpu idle_cpu idle_kb idle_dkb
# ---- 1. connections per core ----------------------------------------------------------------
phase core && echo "== 1. per core: CPU $core, $rate calls/s per client, ${secs} s each, sizes $sizes"
for side in $sides; do
  per_core[$side]=na
  per_core_p99[$side]=na
  phase core || continue
  per_core[$side]=0
  for conns in $sizes; do
    measure "$side" "$core" 0 $((conns / per_room)) "$rate" "$secs" "core-$conns"
    if ok_line "$m_line"; then
      per_core[$side]=$conns
      per_core_p99[$side]=$(field "$m_line" p99_ms)
    else
      break
    fi
  done
done

# ---- 2. saturation --------------------------------------------------------------------------
phase sat && echo "== 2. saturation: CPUs $sat_cpus, $sat_rooms rooms at $sat_rate calls/s per client, ${secs} s"
for side in $sides; do
  sat_mps[$side]=na sat_cpu[$side]=na
  phase sat || continue
  measure "$side" "$sat_cpus" "$sat_io" "$sat_rooms" "$sat_rate" "$secs" "sat"
  d=$(field "$m_line" delivered)
  sat_mps[$side]=$( [ -n "$d" ] && awk -v d="$d" -v s="$secs" 'BEGIN{printf "%.0f", d / s}' || echo na)
  sat_p99[$side]=$(field "$m_line" p99_ms)
  sat_cpu[$side]=$m_cpu
done

# ---- 3. idle --------------------------------------------------------------------------------
phase idle && echo "== 3. idle: CPU $core, $idle_conns connections in rooms sending nothing, ${idle_secs} s"
for side in $sides; do
  idle_cpu[$side]=na idle_kb[$side]=na idle_dkb[$side]=na
  phase idle || continue
  floor_extra=()
  [ "$side" = floor ] && [ "$floor_ping" != 0 ] && floor_extra=(--ping-quiet "$floor_ping")
  measure "$side" "$core" 0 $((idle_conns / per_room)) 0 "$idle_secs" "idle"
  floor_extra=()
  idle_cpu[$side]=$m_cpu
  m=$(field "$m_line" server_rss_mb)
  idle_kb[$side]=$( [ -n "$m" ] && [ "$m" != na ] && awk -v m="$m" -v c="$idle_conns" 'BEGIN{printf "%.1f", m * 1024 / c}' || echo na)
  idle_dkb[$side]=$( [ -n "$m" ] && [ "$m" != na ] && awk -v m="$m" -v z="$m_rss0" -v c="$idle_conns" 'BEGIN{printf "%.1f", (m * 1024 - z) / c}' || echo na)
done

# ---- summary --------------------------------------------------------------------------------
echo
echo "== summary"
echo "   conns/core: most connections on one core with p99 <= $p99_max ms and nothing lost ($rate calls/s each, to $((per_room - 1)) others)"
echo "   sat msg/s: delivered a second on CPUs $sat_cpus at $sat_rate calls/s ($((sat_rooms * per_room)) connections); sat cpu: cores the server used"
echo "   idle cpu: % of one core for $idle_conns idle connections in rooms; KB/conn: server RSS / connections there;"
echo "   dKB/conn: the same less the fresh server's RSS; msg/core-s: sat msg/s / sat cpu (what a core delivers)"
echo "   of floor: conns/core as a share of the floor's"
printf '%-9s %11s %9s %9s %12s %10s %8s %12s %10s %8s %9s\n' side conns/core p99_ms "of floor" "sat msg/s" sat_p99 sat_cpu msg/core-s "idle cpu%" KB/conn dKB/conn
for side in $sides; do
  frac=na per_cpu=na
  if [ "${per_core[floor]:-na}" != na ] && [ "${per_core[floor]}" != 0 ] && [ "${per_core[$side]}" != na ]; then
    frac=$(awk -v a="${per_core[$side]}" -v f="${per_core[floor]}" 'BEGIN{printf "%.2f", a / f}')
  fi
  if [ "${sat_mps[$side]}" != na ] && [ "${sat_cpu[$side]}" != na ]; then
    per_cpu=$(awk -v m="${sat_mps[$side]}" -v c="${sat_cpu[$side]}" 'BEGIN{ if (c > 0) printf "%.0f", m / c; else print "na" }')
  fi
  printf '%-9s %11s %9s %9s %12s %10s %8s %12s %10s %8s %9s\n' "$side" "${per_core[$side]}" "${per_core_p99[$side]}" "$frac" \
    "${sat_mps[$side]}" "${sat_p99[$side]:-na}" "${sat_cpu[$side]}" "$per_cpu" \
    "$(awk -v c="${idle_cpu[$side]}" 'BEGIN{ if (c == "na") print "na"; else printf "%.1f", c * 100 }')" \
    "${idle_kb[$side]}" "${idle_dkb[$side]}"
done
