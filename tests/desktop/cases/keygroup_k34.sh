# A keygroup tab of the older family's program editor dragged to another program arrives
# there as its ".nvg" file, made when the target asks for it.
start_sim k34
start_velmo
start_target
open_program_editor "K34 Simulator" Bass
read -r ex ey _ < <(geometry "$EDITOR")
read -r tx ty < <(target_centre)
drag $((ex + 34)) $((ey + 144)) "$tx" "$ty"
wait_drops 1
file=$(last_drop_files)
[ "$(basename "$file")" = "Basskg1.nvg" ] || fail "the drop brought \"$file\", not Basskg1.nvg"
check_keygroup_file "$WORK/out/arrived/Basskg1.nvg" k34
