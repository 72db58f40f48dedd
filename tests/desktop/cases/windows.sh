# Editor windows open whole on the screen, the first time beside the main window and not over
# its menus and tree; each reopens where it was closed at its own size (after the program was
# started again too), and the menus' ticks follow the windows, also when a window is closed
# with the window manager's close.
start_sim k34
start_sim w26
start_velmo
unit="K34 Simulator"

# The main window at the top left, with room right of it for the windows that open next.
xdotool windowsize "$MAIN" 600 520 windowmove "$MAIN" 0 0
sleep 0.8
main_at=$(frame_geometry "$MAIN")
beside_main() {  # beside_main WINDOW WHAT: the window (with its frame) does not cover the main window
  local x y w h mx my mw mh
  read -r x y w h < <(frame_geometry "$1")
  read -r mx my mw mh <<<"$main_at"
  if [ "$x" -lt $((mx + mw)) ] && [ $((x + w)) -gt "$mx" ] && [ "$y" -lt $((my + mh)) ] && [ $((y + h)) -gt "$my" ]; then
    fail "$2 opened over the main window: its frame at $x,$y ${w}x$h, the main window's at $main_at"
  fi
}

list_open_root
list_select "$unit"
menu_shot "$WORK/menu-none.png"

device_command "$unit" 2  # Show Front Panel ...
PANEL=$(wait_window "^$unit\$" 10) || fail "the front panel did not open"
device_command "$unit" 3  # Show Meters ...
METERS=$(wait_window "^$unit +Meters\$" 10) || fail "the meters window did not open"
sleep 0.5
check_on_screen "$PANEL" "the front panel"
check_on_screen "$METERS" "the meters window"
beside_main "$PANEL" "the front panel"
beside_main "$METERS" "the meters window"

# The newer unit's front panel has no frame: it too opens beside the main window.
device_command "W26 Simulator" 4  # Show Front Panel ...
W26PANEL=$(wait_window "^W26 Simulator\$" 10) || fail "the W26 front panel did not open"
sleep 0.5
check_on_screen "$W26PANEL" "the W26 front panel"
beside_main "$W26PANEL" "the W26 front panel"
screenshot beside-main
close_window "$W26PANEL"
list_select "$unit"
menu_shot "$WORK/menu-both.png"
same_picture "$WORK/menu-none.png" "$WORK/menu-both.png" && fail "the unit's menu ticks neither open window"

# Each window somewhere of its own, then closed with the window manager's close.
xdotool windowmove "$PANEL" 420 120
xdotool windowmove "$METERS" 90 600
sleep 0.6
panel_at=$(geometry "$PANEL")
meters_at=$(geometry "$METERS")
close_window "$PANEL"
list_select "$unit"
menu_shot "$WORK/menu-meters.png"
same_picture "$WORK/menu-meters.png" "$WORK/menu-both.png" && fail "the front panel's tick stayed after its window was closed"
same_picture "$WORK/menu-meters.png" "$WORK/menu-none.png" && fail "the meters' tick went with the front panel's window"
close_window "$METERS"
list_select "$unit"
menu_shot "$WORK/menu-closed.png"
same_picture "$WORK/menu-closed.png" "$WORK/menu-none.png" || fail "a tick stayed after the windows were closed"

# Started again: each window where it was, at its own size.
stop_velmo
start_velmo
device_command "$unit" 3
METERS=$(wait_window "^$unit +Meters\$" 10) || fail "the meters window did not open again"
device_command "$unit" 2
PANEL=$(wait_window "^$unit\$" 10) || fail "the front panel did not open again"
sleep 0.6
same_place "$(geometry "$PANEL")" "$panel_at" || fail "the front panel reopened at $(geometry "$PANEL"), not at $panel_at"
same_place "$(geometry "$METERS")" "$meters_at" || fail "the meters reopened at $(geometry "$METERS"), not at $meters_at"
close_window "$PANEL"
close_window "$METERS"

# A program editor: whole on the screen, its Edit ticked while it shows and no longer once
# closed with the window manager's close.
UNIT=$unit
list_open "$unit" Memory
tree_select Programs
list_select Bass
menu_shot "$WORK/program-none.png"
open_program_editor_here Bass
check_on_screen "$EDITOR" "the program editor"
list_select Bass
menu_shot "$WORK/program-open.png"
same_picture "$WORK/program-none.png" "$WORK/program-open.png" && fail "Edit is not ticked while the program editor shows"
close_window "$EDITOR"
list_select Bass
menu_shot "$WORK/program-closed.png"
same_picture "$WORK/program-none.png" "$WORK/program-closed.png" || fail "Edit stayed ticked after the program editor was closed"
