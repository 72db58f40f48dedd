# An editor opened from the list comes to the front and takes the keyboard: opened with a
# double-click, and opened again with its item's "Edit" while it lies behind the main window.
start_sim w26
start_velmo
UNIT="W26 Simulator"

active_window() {  # the active window's id, in decimal
  echo $(($(xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# *//p')))
}

on_top() {  # on_top WINDOW WHAT: the window is the active one and stacked above the main window
  local stack w at=-1 main_at=-1 i=0
  [ "$(active_window)" -eq "$1" ] || fail "$2 did not take the keyboard"
  stack=$(xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/.*# *//p' | tr -d ',')
  for w in $stack; do
    [ $((w)) -eq "$1" ] && at=$i
    [ $((w)) -eq "$MAIN" ] && main_at=$i
    i=$((i + 1))
  done
  [ "$at" -gt "$main_at" ] || fail "$2 lies behind the main window"
}

# The main window over the middle of the screen, so that an editor opened anywhere meets it.
xdotool windowsize "$MAIN" 800 600 windowmove "$MAIN" 240 200
sleep 0.8
list_open "$UNIT" Memory
tree_select Programs
list_open Bass
EDITOR=$(wait_window "^Bass \\[$UNIT\\]" 15) || fail "the program editor of Bass did not open"
sleep 1
on_top "$EDITOR" "the editor opened with a double-click"

# The main window in front again, then Edit from the program's menu.
list_select Bass
sleep 0.5
[ "$(active_window)" -eq "$MAIN" ] || fail "the main window did not come to the front for the menu"
list_menu 5  # Refresh, Delete, Rename, Save to PC ..., Edit
sleep 1.5
on_top "$EDITOR" "the open editor shown again with Edit"
