# With the main window stored maximised, the window manager takes away its side and bottom
# borders, which the editors opening over it keep: every editor still opens whole on the
# screen, its frame included, down to the last pixel, and comes back where it was left.
placement() { printf 'swp %08d%08d%08d%08d%08d%08d%08d%08d%08d%08d' "$@"; }
mkdir -p "$XDG_CONFIG_HOME/Velmo"
printf '[velmo]\nversion=200\nmainfrm=%s\n' "$(placement 3 -1 -1 -1 -1 0 100 100 900 700)" \
  >"$XDG_CONFIG_HOME/Velmo/Velmo.ini"
start_sim w26
start_sim k34
start_velmo
sleep 0.5
xprop -id "$MAIN" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT ||
  fail "the main window did not open maximised: $(xprop -id "$MAIN" _NET_WM_STATE)"
unit="K34 Simulator"

# Each kind of framed window, opened over the maximised main window.
open_program_editor "W26 Simulator" "Grand Piano"
sleep 0.5
check_on_screen "$EDITOR" "the program editor"
device_command "$unit" 2  # Show Front Panel ...
PANEL=$(wait_window "^$unit\$" 10) || fail "the front panel did not open"
device_command "$unit" 3  # Show Meters ...
METERS=$(wait_window "^$unit +Meters\$" 10) || fail "the meters window did not open"
sleep 0.8
screenshot opened
check_on_screen "$PANEL" "the front panel"
check_on_screen "$METERS" "the meters window"
check_on_screen "$(wait_window '^Editors $' 5)" "the editor list"

# Moved, closed and opened again (after a new start too): where it was left.
xdotool windowmove "$EDITOR" 300 200
sleep 0.6
editor_at=$(geometry "$EDITOR")
close_window "$EDITOR"
open_program_editor "W26 Simulator" "Grand Piano"
same_place "$(geometry "$EDITOR")" "$editor_at" || fail "the program editor reopened at $(geometry "$EDITOR"), not at $editor_at"
close_window "$EDITOR"
stop_velmo
start_velmo
xprop -id "$MAIN" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT || fail "the main window did not stay maximised"
open_program_editor "W26 Simulator" "Grand Piano"
sleep 0.5
same_place "$(geometry "$EDITOR")" "$editor_at" || fail "the program editor came back at $(geometry "$EDITOR"), not at $editor_at"
check_on_screen "$EDITOR" "the program editor"
