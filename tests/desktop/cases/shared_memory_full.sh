# The shared-memory folder fills up while a simulator runs (other programs use it too): a
# sample dragged out from the unit afterwards still arrives whole, and the simulator goes on
# running, its link having had all the memory it needs from its start.
mount -o remount,size=2M /dev/shm || fail "the session's shared-memory folder could not be made small"
start_sim w26
SIM=${PIDS[-1]}
start_velmo
start_target
list_open "W26 Simulator" Memory
tree_select Samples
read -r ix iy < <(list_item Kick)
dd if=/dev/zero of=/dev/shm/fill bs=4k >/dev/null 2>&1
[ "$(df --output=avail /dev/shm | tail -n 1)" -eq 0 ] || fail "the shared-memory folder is not full"
drag_out "$ix" "$iy"
running "$SIM" || fail "the simulator ended while the shared-memory folder was full"
mapfile -t files < <(last_drop_files)
[ "${#files[@]}" -eq 1 ] || fail "the drop brought ${#files[@]} files: ${files[*]}"
# The unit's Kick holds 11025 frames of 16-bit mono.
arrived="$WORK/out/arrived/Kick.wav"
[ "$(head -c 4 "$arrived")" = "RIFF" ] || fail "Kick.wav is not a WAV file"
[ "$(stat -c %s "$arrived")" -ge 22094 ] || fail "Kick.wav does not hold the whole sample"
# A simulator started now cannot have its memory, and says why.
rc=0
"$TESTS/fake_w26_simulator" --name "Second Unit" >"$WORK/sim-full.log" 2>&1 || rc=$?
[ "$rc" -eq 1 ] || fail "a simulator started with the folder full ended with status $rc"
grep -q "cannot create the simulator's objects: No space left on device" "$WORK/sim-full.log" ||
  fail "a simulator started with the folder full said: $(cat "$WORK/sim-full.log")"
rm -f /dev/shm/fill
