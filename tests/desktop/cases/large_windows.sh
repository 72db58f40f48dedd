# screen: 1600x1000
# Editor windows too large for the room right of or below the main window (at its first size,
# where the window manager put it) open whole where they cover least of it, never over its
# menus, toolbar and tree at its top left.
start_sim w26 --name "W26 Pads" --pads
start_sim k34 --name "K34 One" --effects
start_velmo
read -r mx my mw mh < <(frame_geometry "$MAIN")

off_main_top_left() {  # off_main_top_left WINDOW WHAT: not over the main window's tree column
  # (its left third) nor over its title, menus and toolbar (its top 100 pixels)
  local x y w h
  read -r x y w h < <(frame_geometry "$1")
  if [ "$x" -lt $((mx + mw / 3)) ] && [ $((x + w)) -gt "$mx" ] && [ "$y" -lt $((my + mh)) ] && [ $((y + h)) -gt "$my" ]; then
    fail "$2 opened over the main window's tree: its frame at $x,$y ${w}x$h, the main window's at $mx,$my ${mw}x$mh"
  fi
  if [ "$y" -lt $((my + 100)) ] && [ $((y + h)) -gt "$my" ] && [ "$x" -lt $((mx + mw)) ] && [ $((x + w)) -gt "$mx" ]; then
    fail "$2 opened over the main window's menus: its frame at $x,$y ${w}x$h, the main window's at $mx,$my ${mw}x$mh"
  fi
}

alone() {  # alone WINDOW WHAT: whole on the screen and off the main window's top left, then closed
  sleep 0.5
  check_on_screen "$1" "$2"
  off_main_top_left "$1" "$2"
  close_window "$1"
}

# Each opened with no other editor open.
open_program_editor "W26 Pads" "Grand Piano"
alone "$EDITOR" "the W26 program editor"
list_open_root
open_program_editor "K34 One" "Grand Piano"
alone "$EDITOR" "the K34 program editor"
tree_path "K34 One" Memory Multis
list_select "Live Set"
list_menu 7  # Refresh, Delete, Rename, Save to PC ..., Edit, Make Active, Effects ...
EFFECTS=$(wait_window '.+ Live Set \[K34 One\]$' 15) || fail "the effects editor did not open"
alone "$EFFECTS" "the effects editor"
device_command "W26 Pads" 4  # Refresh, Scan disks, Preferences ..., Pad Editor...
PADS=$(wait_window '^PE .*\[W26 Pads\]$' 15) || fail "the pad editor did not open"
alone "$PADS" "the pad editor"

