# screen: 1600x1000
# Editor windows opened in turn, the others left open, each too large for the room beside the
# main window: none hides most of the title of the main window or of a window opened before it
# (a front panel shows its name along its top), also once the steps down and right have run
# out of room.
# The units are picked in the list by typing their names, and a list goes to the first item
# that starts with what was typed. Were two names to start alike ("K34 One", "K34 Two"), the
# first letter could pick the other unit, whose selection, slow on a loaded machine, can outlast
# the typing pause that ends a search; the rest of the name then starts a new search that finds
# nothing, and the wrong unit stays picked. No letter of a name here starts another name.
start_sim w26 --name "W26 Unit"
start_sim k34 --name "K34 One"
start_sim k34 --name "Second"
start_velmo
OPEN=("$MAIN")
title_bar() {  # title_bar WINDOW: "X Y W H" of the window manager's title bar, or of the top 28
  # pixels of a window without one (a front panel shows its name there)
  local x y w h l r t b
  read -r x y w h < <(geometry "$1")
  read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ',')
  if [ "${t:-0}" -gt 0 ]; then echo "$((x - ${l:-0})) $((y - t)) $((w + ${l:-0} + ${r:-0})) $t"; else echo "$x $y $w 28"; fi
}
covered() {  # covered WINDOW X Y W H: how much of that rectangle the window's frame covers
  local x y w h ix iy
  read -r x y w h < <(frame_geometry "$1")
  ix=$(( ($2 + $4 < x + w ? $2 + $4 : x + w) - ($2 > x ? $2 : x) ))
  iy=$(( ($3 + $5 < y + h ? $3 + $5 : y + h) - ($3 > y ? $3 : y) ))
  [ "$ix" -gt 0 ] && [ "$iy" -gt 0 ] && echo $((ix * iy)) || echo 0
}
opened() {  # opened WINDOW WHAT: whole, and hiding no more than half of any open window's title
  local tx ty tw th open
  sleep 0.8
  check_on_screen "$1" "$2"
  for open in "${OPEN[@]}"; do
    read -r tx ty tw th < <(title_bar "$open")
    if [ $((2 * $(covered "$1" "$tx" "$ty" "$tw" "$th"))) -gt $((tw * th)) ]; then
      fail "$2 at $(frame_geometry "$1") hides most of the title of the window at $tx,$ty ${tw}x$th"
    fi
  done
  OPEN+=("$1")
}
device_command "K34 One" 2  # Show Front Panel ...
PANEL1=$(wait_window '^K34 One$' 10) || fail "the first front panel did not open"
opened "$PANEL1" "the first front panel"
device_command "Second" 2
PANEL2=$(wait_window '^Second$' 10) || fail "the second front panel did not open"
opened "$PANEL2" "the second front panel"
read -r px py _ < <(geometry "$PANEL1")
[ "$(covered "$PANEL2" "$px" "$py" 270 28)" -eq 0 ] || fail "the second front panel hides the first one's name"
list_open_root
open_program_editor "K34 One" Bass
opened "$EDITOR" "the K34 program editor of Bass"
open_program_editor_here Strings
opened "$EDITOR" "the K34 program editor of Strings"
list_open_root
open_program_editor "W26 Unit" Strings
opened "$EDITOR" "the W26 program editor of Strings"
screenshot in-turn
