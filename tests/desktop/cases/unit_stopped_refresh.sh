# A unit stopped (its process suspended, as by Ctrl+Z) while the program starts: the program
# says it is lost once it does not answer. The user looks for units again (Refresh) while it is
# still stopped, then it goes on: it comes back into the tree and answers for itself, with no
# box made from its answer to a request the program had given up on (before, the start of its
# attach told the user to upgrade the unit's system, then lost it again with a USB error).
start_sim w26
SIM=${PIDS[-1]}
kill -STOP "$SIM"
start_velmo
box_up() {  # box_up SECONDS: a box of the program (a dialog; the About popup is none) within
  # that time
  local i w
  for i in $(seq 1 $(($1 * 10))); do
    for w in $(xdotool search --onlyvisible --pid "$VELMO_PID" --name '^Velmo$' 2>/dev/null); do
      xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG && { echo "$w"; return 0; }
    done
    sleep 0.1
  done
  return 1
}
# The unit does not answer: the program gives it up with a box (which the start's Escape may
# have closed already).
sleep 6
box=$(box_up 6) && answer_box "$box" Return
sleep 0.5
tree_focus
xdotool key F5
sleep 1
kill -CONT "$SIM"
if box_up 8 >/dev/null; then
  screenshot box
  fail "a box showed after the unit went on (screenshot: $SHOTS/$DESKTOP_CASE-box.png)"
fi
read -r ix iy < <(list_item "W26 Simulator")
[[ "$ix" =~ ^[0-9]+$ ]] || fail "the unit did not come back into the tree"
list_open "W26 Simulator" Memory Samples
list_item Kick >/dev/null
stop_velmo
