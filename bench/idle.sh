#!/usr/bin/env bash
# What the program costs while the user leaves it alone, with a newer- and an older-family
# simulator attached: percent of a core its process takes (all its threads, from the
# scheduler's own count), first with no window open, then with the newer unit's front panel
# open on its busiest display page (the display read every 20 ms). Each build runs in a
# desktop session of its own (Xvfb, openbox, its own simulators under a stem of its own); with
# --vs the two builds are measured in turn, A B A B, while both run. Beside them, in the first
# build's session, the yardstick Y (bench/idle_yardstick.cpp): a bare window that wakes as
# often as the program does and does nothing else, the least any program woken so often costs
# on this machine.
#
#   bench/idle.sh BUILD [--vs OTHER_BUILD] [SECONDS] [ROUNDS]
#
# SECONDS (default 10) is one measurement, ROUNDS (default 5) how many of each. A build needs:
#   cmake --build BUILD --target velmo W26 K34Device velmo_themes fake_w26_simulator \
#     fake_k34_simulator velmo_drop_target idle_yardstick
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = "--session" ]; then
  # One side: its session stays until OUT/stop appears; OUT/TAG.panel asks for the front panel.
  BUILD=$2 TAG=$3 OUT=$4
  export VELMO_BUILD=$BUILD DESKTOP_CASE=idle-$TAG
  set +eu
  source "$here/../tests/desktop/session.sh"
  start_x
  stem="idle${TAG}$$"
  export VELMO_SIMULATOR_STEM=$stem
  start_sim w26 --stem "$stem"
  start_sim k34 --stem "$stem"
  start_velmo
  yardstick() {  # yardstick [panel]: (re)starts the yardstick of the first build's session
    [ "$TAG" = A ] && [ -x "$BUILD/bench/idle_yardstick" ] || return 0
    [ -n "${YPID:-}" ] && ours "$YPID" && kill "$YPID" 2>/dev/null
    "$BUILD/bench/idle_yardstick" "$@" >/dev/null 2>&1 &
    YPID=$!
    PIDS+=($YPID)
    echo "$YPID" >"$OUT/Y.pid"
  }
  yardstick
  echo "$VELMO_PID" >"$OUT/$TAG.pid"
  while [ ! -f "$OUT/stop" ]; do
    if [ -f "$OUT/$TAG.panel" ] && [ ! -f "$OUT/$TAG.panel-open" ]; then
      device_command "W26 Simulator" 4  # Show Front Panel ...
      panel=$(wait_window "^W26 Simulator\$" 10) || fail "the front panel did not open"
      xdotool windowactivate --sync "$panel" >/dev/null 2>&1
      sleep 0.5
      xdotool key 2  # the simulator's play page, whose level bars move at every read
      sleep 1
      yardstick panel
      echo "$panel" >"$OUT/$TAG.panel-open"
    fi
    sleep 0.5
  done
  exit 0
fi

A=$(cd "${1:?usage: bench/idle.sh BUILD [--vs OTHER_BUILD] [SECONDS] [ROUNDS]}" && pwd)
shift
B=""
if [ "${1:-}" = "--vs" ]; then
  B=$(cd "$2" && pwd)
  shift 2
fi
SECS=${1:-10}
ROUNDS=${2:-5}
OUT=$(mktemp -d "${TMPDIR:-/tmp}/velmo-idle.XXXXXX")
sides=(A)
[ -n "$B" ] && sides+=(B)
cleanup() {
  touch "$OUT/stop"
  wait
  rm -rf "$OUT"
}
trap cleanup EXIT

bash "$0" --session "$A" A "$OUT" >"$OUT/A.log" 2>&1 &
[ -n "$B" ] && bash "$0" --session "$B" B "$OUT" >"$OUT/B.log" 2>&1 &
wait_for() {  # wait_for FILE...: until every file is there (60 s at most)
  local i f ok
  for i in $(seq 1 120); do
    ok=1
    for f in "$@"; do [ -f "$f" ] || ok=0; done
    [ $ok = 1 ] && return 0
    sleep 0.5
  done
  echo "bench: the sessions did not come up:"
  tail -n 20 "$OUT"/*.log
  exit 1
}
wait_for $(for s in "${sides[@]}"; do echo "$OUT/$s.pid"; done)
declare -A pid
for s in "${sides[@]}"; do pid[$s]=$(cat "$OUT/$s.pid"); done
yardstick_pid() {  # the yardstick runs beside the first build when that build has one
  if [ -f "$OUT/Y.pid" ]; then
    pid[Y]=$(cat "$OUT/Y.pid")
    [[ " ${sides[*]} " == *" Y "* ]] || sides+=(Y)
  fi
}
yardstick_pid

cpu_ns() {  # all threads of a process, nanoseconds on a core
  local t a s=0
  for t in /proc/$1/task/*/schedstat; do
    read -r a _ <"$t" 2>/dev/null && s=$((s + a))
  done
  echo "$s"
}
percent() {  # percent PID: of a core, over SECS
  local a b t0 t1
  a=$(cpu_ns "$1")
  t0=$(date +%s%N)
  sleep "$SECS"
  b=$(cpu_ns "$1")
  t1=$(date +%s%N)
  awk -v d=$((b - a)) -v w=$((t1 - t0)) 'BEGIN { printf "%.3f", 100 * d / w }'
}
measure() {  # measure TITLE
  local r s line
  echo "$1, % of a core over ${SECS} s"
  for r in $(seq 1 "$ROUNDS"); do
    line="round $r"
    for s in "${sides[@]}"; do line="$line  $s $(percent "${pid[$s]}")"; done
    echo "$line"
  done
}

echo "A: $A"
[ -n "$B" ] && echo "B: $B"
sleep 5  # the units' first exchanges are over
echo "load: $(uptime)"
measure "no window open, a W26 and a K34 simulator attached"
for s in "${sides[@]}"; do [ "$s" = Y ] || touch "$OUT/$s.panel"; done
wait_for $(for s in "${sides[@]}"; do [ "$s" = Y ] || echo "$OUT/$s.panel-open"; done)
yardstick_pid
sleep 3
measure "the W26 front panel open on its busiest page"
echo "load: $(uptime)"
