# Enter held down on the older family's Programs folder, whose own command asks for a new
# program: the key's repeats (the X server's, at the pace a desktop sets) open the question
# once and never answer it, so no program the user has not seen comes into the unit (before,
# each repeat confirmed the question and the next asked again: dozens of "New Program 1").
xset r on
xset r rate 200 40
start_sim k34
start_velmo
list_open "K34 Simulator" Memory
list_select Programs
xdotool keydown Return
sleep 2
xdotool keyup Return
sleep 1
box=$(wait_window '^New Program$' 5) || fail "the held Enter left no New Program question open"
screenshot question
answer_box "$box" Escape
tree_select Programs
list_focus
xdotool type --delay 30 "New Program"
sleep 0.5
if read -r _ _ < <(list_selection) && [ -n "$(list_selection)" ]; then
  screenshot programs
  fail "programs were made by the repeats of the held Enter (screenshot: $SHOTS/$DESKTOP_CASE-programs.png)"
fi
stop_velmo
