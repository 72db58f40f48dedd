# The older unit's small dialogs, reached with the keyboard: its preferences open over the main
# window (not loose in the middle of the screen), and closing a sample's properties leaves the
# keyboard in the list, where the next arrow key moves the selection on.
start_sim k34
start_velmo
UNIT="K34 Simulator"

# The main window in the upper left corner, away from the middle of the screen.
xdotool windowsize "$MAIN" 640 380 windowmove "$MAIN" 10 10
sleep 0.8

inside_main() {  # inside_main WINDOW WHAT: the window's middle lies on the main window
  local mx my mw mh x y w h cx cy
  read -r mx my mw mh < <(frame_geometry "$MAIN")
  read -r x y w h < <(frame_geometry "$1")
  cx=$((x + w / 2)) cy=$((y + h / 2))
  if [ "$cx" -lt "$mx" ] || [ "$cx" -gt $((mx + mw)) ] || [ "$cy" -lt "$my" ] || [ "$cy" -gt $((my + mh)) ]; then
    fail "$2 opened at $x,$y ${w}x$h, away from the main window at $mx,$my ${mw}x$mh"
  fi
}

# The unit's preferences, from its menu in the list.
device_command "$UNIT" 6  # Refresh, Show Front Panel ..., Show Meters ..., Lock Front Panel, Scan disks, Preferences ...
PREFS=$(wait_window '^K34 properties$' 10) || fail "the unit's preferences did not open"
sleep 0.5
inside_main "$PREFS" "the unit's preferences"
xdotool key Escape
wait_gone "$PREFS" 5 || fail "Esc did not close the preferences"

# A sample's properties, from the keyboard, and the keyboard back in the list afterwards.
list_open "$UNIT" Memory
tree_select Samples
read -r kx ky < <(list_item Kick)
[[ "$kx" =~ ^[0-9]+$ ]] || fail "no sample Kick in the list"
list_menu 7  # Refresh, Delete, Rename, Save to PC ..., Edit, Audition ..., Properties ...
PROPS=$(wait_window '^Kick +Properties$' 10) || fail "the properties of Kick did not open"
sleep 0.5
xdotool key Escape
wait_gone "$PROPS" 5 || fail "Esc did not close the properties"
sleep 0.8
xdotool key Right
sleep 0.8
read -r nx ny < <(list_selection)
[[ "$nx" =~ ^[0-9]+$ ]] || fail "no item of the list is selected after the properties closed"
[ "$nx $ny" != "$kx $ky" ] || fail "the arrow key after the properties did not move the list's selection on from Kick"
