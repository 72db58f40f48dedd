# A sample dragged out of the browser's list to another program arrives there as a file holding
# the unit's sample, written when the target asks for it after the drop.
start_sim w26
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
# The simulated unit's sample Kick is 300 bytes of 0x01.
[ "$(od -An -v -tx1 "$WORK/out/arrived/$name" | tr -d ' \n')" = "$(printf '01%.0s' $(seq 1 300))" ] ||
  fail "the dropped file does not hold the unit's sample ($(stat -c %s "$WORK/out/arrived/$name") bytes)"
