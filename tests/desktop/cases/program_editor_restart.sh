# The newer unit's program editor comes back after the program was started again as it was
# left: opened whole with nothing kept for it and closed, it opens whole again, not folded to its
# header; folded and left open when the program ends, it opens folded; unfolded with its VIEW
# button and left open, it opens whole.
start_sim w26 --name "W26 Test Unit"
start_velmo
open_program_editor "W26 Test Unit" "Grand Piano"
read -r _ _ _ whole < <(geometry "$EDITOR")
[ "$whole" -gt 300 ] || fail "the program editor opened $whole px tall, not whole"
close_window "$EDITOR"

restart_and_open() {  # the program ended with its main window's close and started again
  stop_velmo
  start_velmo
  open_program_editor "W26 Test Unit" "Grand Piano"
  read -r EX EY _ EH < <(geometry "$EDITOR")
}
view_button() {  # the header's VIEW button, which folds the window and unfolds it
  xdotool windowactivate --sync "$EDITOR" >/dev/null 2>&1
  sleep 0.3
  click $((EX + 19)) $((EY + 27))
  sleep 0.8
  read -r EX EY _ EH < <(geometry "$EDITOR")
}

restart_and_open
[ "$EH" -eq "$whole" ] || fail "after a restart the program editor opened $EH px tall, not whole ($whole px)"
view_button
[ "$EH" -lt "$whole" ] || fail "the VIEW button did not fold the program editor ($EH px tall)"
folded=$EH
screenshot folded

restart_and_open
[ "$EH" -eq "$folded" ] || fail "left folded, the program editor came back $EH px tall, not folded ($folded px)"
view_button
[ "$EH" -eq "$whole" ] || fail "the VIEW button unfolded the program editor to $EH px, not $whole px"

restart_and_open
[ "$EH" -eq "$whole" ] || fail "left unfolded, the program editor came back $EH px tall, not whole ($whole px)"
