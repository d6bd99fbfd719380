#!/usr/bin/env bash
# An honest room of five at 2 calls a second per client, measured while a hostile load runs
# beside it from one other address: 10,000 relay connection slots, garbage frames, readers that
# join rooms (the honest one too) and never read, flooded hostile rooms, and slow headers on the
# web port. Passes when the honest room's p99 is within 25 ms, nothing is lost, and the web
# host kept answering the honest address.
# Usage: bench/hostile/run.sh [BUILD_DIR]
#   env: SECONDS_RUN=30 CORES=0,1 LOAD_CORES=$CORES HOSTILE_CORES=$LOAD_CORES CONNECTIONS=10000
#        SERVER=PATH (default BUILD_DIR/teenpatti-server) IO_THREADS=1
set -euo pipefail
build=${1:-build}
server=${SERVER:-$build/teenpatti-server}  # SERVER: another build of it, for comparisons
loadgen=$build/teenpatti-loadgen
hostile=$build/teenpatti-hostile
run_s=${SECONDS_RUN:-30}
cores=${CORES:-0,1}
load_cores=${LOAD_CORES:-$cores}
hostile_cores=${HOSTILE_CORES:-$load_cores}
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
relay=$(free_port)
web=$(free_port)
pin=() load_pin=() hostile_pin=()
if command -v taskset >/dev/null; then
  pin=(taskset -c "$cores"); load_pin=(taskset -c "$load_cores"); hostile_pin=(taskset -c "$hostile_cores")
fi
out=$(mktemp -d)

# The server as deployed: default limits, connection log on (throttled) to a file.
(exec "${pin[@]}" "$server" --relay-port "$relay" --web-port "$web" --host 0.0.0.0 \
   --io-threads "${IO_THREADS:-1}" --data-dir "$out/data" 2>"$out/server.log") &
spid=$!
trap 'kill $spid $hpid 2>/dev/null || true' EXIT
hpid=
for _ in $(seq 50); do (exec 3<>/dev/tcp/127.0.0.1/$relay) 2>/dev/null && break; sleep 0.1; done

# The hostile load from 127.0.0.9, started first and running past the honest run.
("${hostile_pin[@]}" "$hostile" --relay 127.0.0.1:$relay --web 127.0.0.1:$web --source 127.0.0.9 \
   --room honest-0 --connections "${CONNECTIONS:-10000}" --seconds $((run_s + 15)) >"$out/hostile.txt") &
hpid=$!
sleep 5  # the flood and the slow headers have taken their slots

# The internet check's request from the honest address, twice a second.
(ok=0 failed=0 worst=0
 end=$((SECONDS + run_s))
 while [ $SECONDS -lt $end ]; do
   if t=$(curl -s -o /dev/null -w '%{time_total}' --max-time 2 "http://127.0.0.1:$web/sdate.php"); then
     ok=$((ok + 1)); worst=$(awk -v a="$worst" -v b="$t" 'BEGIN{print (b > a) ? b : a}')
   else failed=$((failed + 1)); fi
   sleep 0.5
 done
 echo "web_probe: ok=$ok failed=$failed worst_s=$worst") >"$out/probe.txt" &
ppid=$!

echo "== honest room: 5 clients at 2 calls/s for ${run_s} s beside the hostile load (server cores $cores)"
line=$("${load_pin[@]}" "$loadgen" --server 127.0.0.1:$relay --rooms 1 --clients-per-room 5 --rate 2 \
         --seconds "$run_s" --open-seats 8 --room-prefix honest 2>"$out/loadgen.log")
wait $ppid
status=$(curl -s --max-time 2 "http://127.0.0.1:$web/status" || echo '{}')
wait $hpid || true
hpid=
echo "honest: $line"
cat "$out/probe.txt"
cat "$out/hostile.txt"
python3 - "$status" <<'PY'
import json, sys
try:
    s = json.loads(sys.argv[1])
except ValueError:
    s = {}
print("server relay:", " ".join(f"{k}={int(v)}" for k, v in sorted(s.get("relay", {}).items())))
print("server web:", " ".join(f"{k}={int(v)}" for k, v in sorted(s.get("web", {}).items())))
PY
echo "server log lines: $(wc -l <"$out/server.log")"
pass=$(awk -v l="$line" 'BEGIN{ split(l, f, " "); for (i in f) { split(f[i], kv, "="); v[kv[1]] = kv[2] }
  print (v["lost"] == 0 && v["sent"] > 0 && v["p99_ms"] <= 25.0) ? 1 : 0 }')
probe_failed=$(sed -n 's/.*failed=\([0-9]*\).*/\1/p' "$out/probe.txt")
if [ "$pass" = 1 ] && [ "${probe_failed:-1}" = 0 ]; then echo "target: PASS"; else echo "target: FAIL"; fi
