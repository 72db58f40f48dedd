# "Search..." of a multi editor's program picker brings the search window to the front with the
# keyboard in it: the first time, and again once the editor was clicked and lies above it.
start_sim k34
start_velmo
UNIT="K34 Simulator"

active_window() {  # the active window's id, in decimal
  echo $(($(xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# *//p')))
}

picker_search() {  # the picker of the editor's first part, then its "Search..."
  local x y w h
  xdotool windowactivate --sync "$EDITOR" >/dev/null 2>&1
  sleep 0.5
  read -r x y w h < <(geometry "$EDITOR")
  # The part's program name runs up the foot of its strip.
  click $((x + 40)) $((y + h - 40))
  wait_menu || fail "the program picker's menu did not open"
  xdotool key Down Down Return  # Assign.., Search..., Clear, Edit
  sleep 1.5
}

list_open "$UNIT" Memory
tree_select Multis
list_select Studio
xdotool key Return  # the multi's default command opens its editor
EDITOR=$(wait_window "^Studio \\[$UNIT\\]" 15) || fail "the multi editor of Studio did not open"
sleep 1

picker_search
FINDER=$(wait_window '^Velmo Search$' 10) || fail "Search... did not show the search window"
[ "$(active_window)" -eq "$FINDER" ] || fail "the search window did not take the keyboard when it opened"

# The editor clicked, so that it is active above the search window; Search... again.
picker_search
[ "$(active_window)" -eq "$FINDER" ] || fail "the search window, open already, did not take the keyboard"
