# A box of the program that pops up while a knob is held (another unit unplugged) takes the
# release: the knob's press ends with it, and the pointer coming back over the editor with no
# button held turns no knob (it followed the pointer, sending each value to the unit).
start_sim w26
start_sim k34
other=${PIDS[-1]}
start_velmo
open_program_editor "W26 Simulator" "Grand Piano"
xdotool windowmove "$EDITOR" 0 300
sleep 1
read -r ex ey ew eh < <(geometry "$EDITOR")
kx=$((ex + 175)) ky=$((ey + 62))  # the middle of the level knob
knob_shot() {  # knob_shot PNG: the knob and its value, once drawn
  sleep 0.8
  "$TESTS/velmo_drop_target" --grab "$1" $((ex + 150)) $((ey + 40)) 50 55 || fail "no picture of the knob"
}
xdotool mousemove "$kx" "$ky"
sleep 0.3
xdotool mousedown 1
sleep 0.3
xdotool mousemove $((kx - 8)) $((ky + 4))  # turned a little, as a hand does
sleep 0.3
kill "$other"
box=$(wait_box 10) || {
  xdotool mouseup 1
  fail "no box came when the other unit went away"
}
xdotool mouseup 1
answer_box "$box" Return
xdotool windowactivate --sync "$EDITOR" >/dev/null 2>&1
knob_shot "$WORK/before.png"
for i in 1 2 3 4 5 6; do
  xdotool mousemove $((kx + 4 * i)) $((ky - 2 * i))
  sleep 0.1
done
knob_shot "$WORK/after.png"
same_picture "$WORK/before.png" "$WORK/after.png" || {
  screenshot turned
  fail "the knob followed the pointer with no button held once the box was answered"
}
