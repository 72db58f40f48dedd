# A keygroup tab of the older family's program editor dragged to another program arrives
# there as its ".nvg" file, made when the target asks for it.
start_sim k34
start_velmo
start_target
open_program_editor "K34 Simulator" Bass
read -r ex ey _ < <(geometry "$EDITOR")
drag_out $((ex + 34)) $((ey + 144))
file=$(last_drop_files)
[ "$(basename "$file")" = "Basskg1.nvg" ] || fail "the drop brought \"$file\", not Basskg1.nvg"
check_keygroup_file "$WORK/out/arrived/Basskg1.nvg" k34
