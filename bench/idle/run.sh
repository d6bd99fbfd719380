#!/usr/bin/env bash
# CPU the game costs in a real window under Xvfb, per scene: the first start's log-in choice
# and the menu left alone, the offline table left alone, the offline table with the bot
# playing the user's seat, and an online table (the embedded server's bots) with the bot. Each scene runs in a fresh data
# directory; after a warm-up the script reads utime+stime of the process (all its threads) from
# /proc twice, SECONDS apart, and prints the share of one core, with the busiest threads.
#
#   bench/idle/run.sh [BUILD_DIR] [SECONDS]        (defaults: build, 30)
#   IDLE_SCENES="menu offline-bot" bench/idle/run.sh   pick scenes
#   IDLE_RENDERER=gpu bench/idle/run.sh               the "render.driver" setting (auto, gpu,
#                                                     software); unset: the game's default
#   IDLE_SHOT=DIR bench/idle/run.sh                   also grab the screen of each scene (xwd)
# Skips (exit 0, a line saying so) where Xvfb or xdotool is missing: scripts/install-deps
# installs them.
set -euo pipefail

BUILD=${1:-build}
SECS=${2:-30}
WARMUP=${IDLE_WARMUP:-8}
SCENES=${IDLE_SCENES:-"login menu offline offline-bot"}
GAME="$BUILD/teenpatti"

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "bench/idle: skipped, $tool is not installed (scripts/install-deps installs it)"
    exit 0
  fi
done
if [ ! -x "$GAME" ]; then
  echo "bench/idle: no game at $GAME (build first)" >&2
  exit 2
fi

WORK=$(mktemp -d /tmp/tp-idle.XXXXXX)
XPID=""
GPID=""
cleanup() {
  [ -n "$GPID" ] && kill "$GPID" 2>/dev/null && wait "$GPID" 2>/dev/null
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null && wait "$XPID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

# A display of our own: Xvfb picks a free number and writes it to the descriptor.
exec 3<> "$WORK/displayfd"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XPID=$!
for _ in $(seq 50); do
  DISPLAY_NUM=$(head -n1 "$WORK/displayfd" 2>/dev/null || true)
  [ -n "$DISPLAY_NUM" ] && break
  sleep 0.1
done
if [ -z "${DISPLAY_NUM:-}" ]; then
  echo "bench/idle: Xvfb did not start" >&2
  cat "$WORK/xvfb.log" >&2
  exit 2
fi
export DISPLAY=":$DISPLAY_NUM"
HZ=$(getconf CLK_TCK)

# utime+stime of a process or thread, in clock ticks (fields after the command's parentheses).
ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "$1" 2>/dev/null || echo 0; }

wait_window() {
  for _ in $(seq 100); do
    xdotool search --sync --onlyvisible --name "Teen Patti" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

click() {  # canvas coordinates (the window fills the 1280x720 screen)
  # Press and release apart, as a hand does; a click sent at once can go unseen.
  xdotool mousemove "$1" "$2"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
}

free_ports() {
  python3 -c 'import socket
s = [socket.socket() for _ in range(2)]
for x in s: x.bind(("127.0.0.1", 0))
print(*[x.getsockname()[1] for x in s])'
}

measure() {
  local scene=$1
  shift
  local data="$WORK/data-$scene"
  mkdir -p "$data"
  # A game server of its own on free ports, whatever else runs on the machine.
  local relay web
  read -r relay web < <(free_ports)
  {
    printf '{"relay.port": %s, "server.webPort": %s, ' "$relay" "$web"
    printf '"internet.checkUrl": "http://127.0.0.1:%s/"' "$web"
    [ -n "${IDLE_RENDERER:-}" ] && printf ', "render.driver": "%s"' "$IDLE_RENDERER"
    printf '}\n'
  } >"$data/settings.json"
  "$GAME" --data-dir "$data" "$@" >"$WORK/$scene.log" 2>&1 &
  GPID=$!
  if ! wait_window; then
    echo "bench/idle: $scene: no window showed" >&2
    cat "$WORK/$scene.log" >&2
    return 1
  fi
  if [ "$scene" = menu ]; then
    # The first start shows the log-in choice; the guest button leads to the menu.
    sleep 7  # the splash, then the connection check
    # The first click after the window opens goes unseen under a bare X server: one on an
    # empty spot first.
    click 20 700
    click 640 408
  fi
  if [ "$scene" = online-bot ]; then
    # The game server's bots fill the table: give them time to sit down.
    sleep 10
  fi
  sleep "$WARMUP"
  declare -A before
  local t0 t1 task
  t0=$(ticks "/proc/$GPID/stat")
  for task in /proc/$GPID/task/*; do before[${task##*/}]=$(ticks "$task/stat"); done
  sleep "$SECS"
  t1=$(ticks "/proc/$GPID/stat")
  if [ -n "${IDLE_SHOT:-}" ]; then
    mkdir -p "$IDLE_SHOT"
    xwd -root -silent -out "$IDLE_SHOT/$scene.xwd" || true
  fi
  local threads=""
  for task in /proc/$GPID/task/*; do
    local id=${task##*/} name used
    name=$(cat "$task/comm" 2>/dev/null || echo "?")
    used=$(($(ticks "$task/stat") - ${before[$id]:-0}))
    [ "$used" -gt 0 ] && threads+="$used $name"$'\n'
  done
  local top
  top=$(printf '%s' "$threads" | sort -rn | head -n 4 |
    awk -v hz="$HZ" -v s="$SECS" '{ printf "%s %.1f%%, ", $2, 100 * $1 / hz / s }')
  grep "render" "$WORK/$scene.log" | head -n 2 || true
  awk -v a="$t0" -v b="$t1" -v hz="$HZ" -v s="$SECS" -v n="$scene" -v top="${top%, }" \
    'BEGIN { printf "%-12s %6.1f%% of a core   (%s)\n", n, 100 * (b - a) / hz / s, top }'
  kill "$GPID" 2>/dev/null || true
  wait "$GPID" 2>/dev/null || true
  GPID=""
}

echo "bench/idle: $GAME on $DISPLAY, ${SECS}s per scene after ${WARMUP}s, renderer ${IDLE_RENDERER:-default}"
for scene in $SCENES; do
  case $scene in
    login) measure login ;;
    menu) measure menu ;;
    online-bot) measure online-bot --bot --seed 7 ;;
    offline) measure offline --offline ;;
    offline-bot) measure offline-bot --offline --bot --seed 7 ;;
    *) echo "bench/idle: unknown scene $scene" >&2 ;;
  esac
done
