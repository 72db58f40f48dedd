# A keygroup tab dragged out of the newer family's program editor while the scratch folder has
# room for no new file (every inode of its disk in use, bytes still free): the other program
# gets no file, the user is told which file could not be made and why, and once there is room
# again the same drag brings the keygroup.
start_sim w26 --name "W26 Test Unit"
export VELMO_PROMPT_TRANSCRIPT="$WORK/boxes.txt"
start_velmo
start_target
scratch="$XDG_CACHE_HOME/Velmo/K34Temp"
[ -d "$scratch" ] || fail "the scratch folder $scratch was not made"
mount -t tmpfs -o size=4m,nr_inodes=16 tmpfs "$scratch" || fail "no small disk could be mounted on $scratch"
trap 'umount -l "$scratch" 2>/dev/null; cleanup' EXIT
n=0
while : 2>/dev/null >"$scratch/filler$n"; do n=$((n + 1)); done
[ "$n" -gt 0 ] && [ "$(df --output=iavail "$scratch" | tail -n 1)" -eq 0 ] || fail "the scratch disk was not filled"

open_program_editor "W26 Test Unit" "Grand Piano"
read -r ex ey _ < <(geometry "$EDITOR")
read -r tx ty < <(target_centre)
drag $((ex + 18)) $((ey + 171)) "$tx" "$ty"
wait_drops 1
[ -z "$(last_drop_files)" ] || fail "the drop brought files from a full disk: $(last_drop_files)"
for i in $(seq 1 50); do
  grep -q "transfer" "$WORK/boxes.txt" 2>/dev/null && break
  sleep 0.1
done
# One box for the drag, though the target asks for the list several times.
told=$(cat "$WORK/boxes.txt" 2>/dev/null)
[[ "$told" == "Velmo|1 file transfer failed"*"/Grand Pianokg1.wkg"*"No space left on device"* ]] ||
  fail "the user was not told once which keygroup file could not be made and why: $told"
ls -A "$scratch" | grep -qv '^filler' && fail "a file was left on the full disk: $(ls -A "$scratch")"

rm "$scratch/filler0" "$scratch/filler1"  # room for the file, and for a new one to replace it
drag $((ex + 18)) $((ey + 171)) "$tx" "$ty"
wait_drops 2
[ "$(basename "$(last_drop_files)")" = "Grand Pianokg1.wkg" ] || fail "with room again the drop brought \"$(last_drop_files)\""
check_keygroup_file "$WORK/out/arrived/Grand Pianokg1.wkg" w26
umount "$scratch" || fail "the scratch disk stayed busy"
