# A sample dragged out of the browser's list to another program arrives there as a file holding
# the unit's sample, written when the target asks for it after the drop.
start_sim w26 --name "W26 Test Unit"
start_velmo
start_target
list_open "W26 Test Unit" Memory
tree_select Samples
read -r ix iy < <(list_item Kick)
drag_out "$ix" "$((iy - 30))"
file=$(last_drop_files)
[ -n "$file" ] || fail "the drop brought no file"
name=$(basename "$file")
[ "${name%%.*}" = "Kick" ] || fail "the drop brought \"$name\", not the sample Kick"
# The simulated unit's sample Kick: a WAV file of 11025 frames of 16-bit mono at 44100 Hz.
arrived="$WORK/out/arrived/$name"
[ "$(head -c 4 "$arrived")" = "RIFF" ] && [ "$(tail -c +9 "$arrived" | head -c 4)" = "WAVE" ] ||
  fail "the dropped file is not the unit's sample as a WAV file"
[ "$(stat -c %s "$arrived")" -ge 22094 ] ||
  fail "the dropped file does not hold the unit's whole sample ($(stat -c %s "$arrived") bytes)"
