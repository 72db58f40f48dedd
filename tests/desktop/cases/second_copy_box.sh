# Two copies started at once: the one that finds the other running says so in a box, and the
# box stays above the other copy's main window, which appears after it.
(cd "$WORK" && exec "$BIN/velmo") >"$WORK/velmo-1.log" 2>&1 &
FIRST=$!
PIDS+=($FIRST)
(cd "$WORK" && exec "$BIN/velmo") >"$WORK/velmo-2.log" 2>&1 &
SECOND=$!
PIDS+=($SECOND)

main_of() {  # main_of PID: the main window of that copy, if it shows one
  local w width
  for w in $(xdotool search --all --onlyvisible --pid "$1" --name '^Velmo$' 2>/dev/null); do
    width=$(xwininfo -id "$w" 2>/dev/null | awk '/^ *Width:/{print $NF}')
    [ "${width:-0}" -ge 600 ] && { echo "$w"; return 0; }
  done
  return 1
}

# The copy that shows a main window is the one running; the other shows the box.
MAIN= RUNNING= REFUSED=
for i in $(seq 1 200); do
  if MAIN=$(main_of "$FIRST"); then RUNNING=$FIRST REFUSED=$SECOND; break; fi
  if MAIN=$(main_of "$SECOND"); then RUNNING=$SECOND REFUSED=$FIRST; break; fi
  sleep 0.1
done
[ -n "$RUNNING" ] || fail "neither copy showed its main window"
VELMO_PID=$RUNNING
BOX=
for i in $(seq 1 50); do
  BOX=$(xdotool search --all --onlyvisible --pid "$REFUSED" --name '^Velmo$' 2>/dev/null | head -n 1)
  [ -n "$BOX" ] && break
  sleep 0.1
done
[ -n "$BOX" ] || fail "the copy started beside the running one showed no box"
main_of "$REFUSED" >/dev/null && fail "both copies run"
sleep 2  # the running copy's window and its About popup have settled

stacked_above() {  # stacked_above A B: window A lies above window B
  local stack w at_a=-1 at_b=-1 i=0
  stack=$(xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/.*# *//p' | tr -d ',')
  for w in $stack; do
    [ $((w)) -eq "$1" ] && at_a=$i
    [ $((w)) -eq "$2" ] && at_b=$i
    i=$((i + 1))
  done
  [ "$at_a" -ge 0 ] && [ "$at_b" -ge 0 ] && [ "$at_a" -gt "$at_b" ]
}
stacked_above "$BOX" "$MAIN" || fail "the box lies under the running copy's main window"

# OK ends the refused copy; the running one goes on.
xdotool windowactivate --sync "$BOX" >/dev/null 2>&1
xdotool key Return
for i in $(seq 1 50); do
  running "$REFUSED" || break
  sleep 0.1
done
running "$REFUSED" && fail "the refused copy did not end when its box was closed"
running "$RUNNING" || fail "the running copy ended"
stop_velmo
