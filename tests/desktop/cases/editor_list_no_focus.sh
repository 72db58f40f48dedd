# A click on the editor list never makes it the active window: the window the user works in
# keeps the keyboard, and a row clicked still hides and shows its editor; a row double-clicked
# does so once.
start_sim k34
start_velmo
LIST=$(wait_window '^Editors $' 10) || fail "the editor list did not appear"
open_program_editor "K34 Simulator" Bass
xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1
xdotool windowraise "$LIST"  # the editor may have opened over it
sleep 0.5
read -r x y w h < <(geometry "$LIST")
click $((x + w / 2)) $((y + h - 20))
sleep 0.7
active=$(xdotool getactivewindow 2>/dev/null)
screenshot list-clicked
[ "$active" = "$MAIN" ] ||
  fail "a click on the editor list took the keyboard from the main window (active: $(xdotool getwindowname "$active" 2>/dev/null))"
# A click on the editor's row (the first) hides the editor; a second shows it again, in front.
row_x=$((x + 60)) row_y=$((y + 40))
click "$row_x" "$row_y"
sleep 0.7
xdotool search --onlyvisible --name '^Bass \[K34 Simulator\]' >/dev/null 2>&1 &&
  fail "a click on the row of a shown editor did not hide it"
click "$row_x" "$row_y"
sleep 0.7
active=$(xdotool getactivewindow 2>/dev/null)
[ "$active" = "$EDITOR" ] || fail "a second click on the editor's row did not bring the editor back in front"

# A double-click on a row is one click: the hidden editor shows and stays, the shown one goes
# and stays away. The editor is moved clear of the list first, so that the second press of the
# double-click reaches the list and not the editor that the first press showed over it.
xdotool windowmove "$EDITOR" 0 0
sleep 0.5
xdotool windowraise "$LIST"
click "$row_x" "$row_y"
sleep 0.7
xdotool search --onlyvisible --name '^Bass \[K34 Simulator\]' >/dev/null 2>&1 &&
  fail "a click on the row of a shown editor did not hide it"
xdotool mousemove "$row_x" "$row_y" click --repeat 2 --delay 80 1
sleep 1
screenshot double-clicked-hidden
xdotool search --onlyvisible --name '^Bass \[K34 Simulator\]' >/dev/null 2>&1 ||
  fail "a double-click on the row of a hidden editor left it hidden"
xdotool mousemove "$row_x" "$row_y" click --repeat 2 --delay 80 1
sleep 1
xdotool search --onlyvisible --name '^Bass \[K34 Simulator\]' >/dev/null 2>&1 &&
  fail "a double-click on the row of a shown editor left it shown"
