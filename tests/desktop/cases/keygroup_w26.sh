# A keygroup tab of the newer family's program editor dragged to another program arrives there
# as the unit's own dump of the keygroup, received when the target asks for it.
start_sim w26 --name "W26 Test Unit"
start_velmo
start_target
open_program_editor "W26 Test Unit" "Grand Piano"
read -r ex ey _ < <(geometry "$EDITOR")
drag_out $((ex + 18)) $((ey + 171))
file=$(last_drop_files)
[ "$(basename "$file")" = "Grand Pianokg1.wkg" ] || fail "the drop brought \"$file\", not Grand Pianokg1.wkg"
check_keygroup_file "$WORK/out/arrived/Grand Pianokg1.wkg" w26
