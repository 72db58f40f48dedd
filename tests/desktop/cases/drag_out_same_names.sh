# Two samples of one name dragged out together arrive as two files, each holding its own
# sample: the later one is numbered, and neither takes the other's place in the upload cache.
start_sim w26 --name "W26 Test Unit"
start_velmo
start_target
list_open "W26 Test Unit" Memory
tree_select Samples
list_item Snare >/dev/null
xdotool key F2
sleep 0.8
xdotool key ctrl+a
xdotool type --delay 30 "Kick"
xdotool key Return
sleep 2
# The two samples Kick stand side by side in the list's icons: the first, then the one after it.
list_item Kick >/dev/null
xdotool key shift+Right
sleep 0.5
read -r ix iy < <(list_selection)
[[ "$ix" =~ ^[0-9]+$ ]] || fail "the two samples Kick are not selected"
drag_out "$ix" "$iy"
mapfile -t files < <(last_drop_files)
[ "${#files[@]}" -eq 2 ] || fail "the drop brought ${#files[@]} files: ${files[*]}"
names=$(for f in "${files[@]}"; do basename "$f"; done | sort | paste -sd '|')
[ "$names" = "Kick (2).wav|Kick.wav" ] || fail "the drop brought the files $names"
# The unit's Kick holds 11025 frames of 16-bit mono, the sample renamed Kick (its Snare) 8820:
# each file holds a sample of its own.
sizes=()
for f in "Kick.wav" "Kick (2).wav"; do
  arrived="$WORK/out/arrived/$f"
  [ "$(head -c 4 "$arrived")" = "RIFF" ] || fail "$f is not a WAV file"
  sizes+=("$(stat -c %s "$arrived")")
done
[ "${sizes[0]}" != "${sizes[1]}" ] || fail "both files hold the same sample (${sizes[0]} bytes each)"
for s in "${sizes[@]}"; do
  [ "$s" -ge 17684 ] || fail "a dropped file does not hold a whole sample ($s bytes)"
done
true
