# Two quick clicks on a two-state button of an editor (the program editor's tuning-mode
# button) flip it twice, as two separate clicks do: the window system delivers the second one
# as a double click.
start_sim w26
start_velmo
open_program_editor "W26 Simulator" "Grand Piano"
xdotool windowmove "$EDITOR" 0 300
sleep 1
read -r ex ey ew eh < <(geometry "$EDITOR")
bx=$((ex + 81)) by=$((ey + 35))  # the middle of the button at (74, 28)-(88, 42)
button_shot() {  # button_shot PNG: the button, once drawn
  sleep 0.8
  "$TESTS/velmo_drop_target" --grab "$1" $((ex + 70)) $((ey + 24)) 24 24 || fail "no picture of the button"
}
xdotool mousemove "$bx" "$by"
button_shot "$WORK/before.png"
xdotool click 1
button_shot "$WORK/once.png"
same_picture "$WORK/before.png" "$WORK/once.png" && fail "a click did not flip the button"
sleep 1  # well apart from the next click
xdotool click --repeat 2 --delay 60 1
button_shot "$WORK/twice.png"
same_picture "$WORK/once.png" "$WORK/twice.png" || {
  screenshot twice
  fail "two quick clicks did not flip the button twice"
}
