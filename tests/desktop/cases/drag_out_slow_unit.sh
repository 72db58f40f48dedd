# Samples dragged out of a unit that sends them more slowly than the other program waits for
# its files: the other program gives up on the drop meanwhile and the drag ends, yet the
# program goes on, writes the files the unit sent and stays up.
start_sim w26 --slow 400
start_velmo
start_target
list_open "W26 Simulator" Memory
tree_select Samples
list_item Kick >/dev/null
xdotool key ctrl+a
sleep 0.5
read -r ix iy < <(list_selection)
[[ "$ix" =~ ^[0-9]+$ ]] || fail "the samples are not selected"
read -r tx ty < <(target_centre)
drag "$ix" "$iy" "$tx" "$ty"
wait_drops 1
# The unit is still sending: the program must outlive the rest of the transfer.
for i in $(seq 1 40); do
  running "$VELMO_PID" || fail "the program ended while it wrote the dragged files"
  [ -f "$HOME/.cache/Velmo/UploadCache/Strings A3.wav" ] && break
  sleep 0.5
done
sleep 1
running "$VELMO_PID" || fail "the program ended once it had written the dragged files"
[ -s "$HOME/.cache/Velmo/UploadCache/Strings A3.wav" ] || fail "the last sample never reached the upload cache"
