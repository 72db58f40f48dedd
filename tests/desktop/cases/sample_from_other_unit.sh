# A sample of one unit dragged from the list onto a program editor of another unit of the
# family is loaded into the editor's unit (which has a sample of that name: it asks whether to
# overwrite it), and the copy written for the drag does not stay in the upload cache.
start_sim w26 --name "Left"
start_sim w26 --name "Right"
start_velmo
xdotool windowsize "$MAIN" 640 560 windowmove "$MAIN" 0 0
sleep 0.8

UNIT=Right
list_open Right Memory
tree_select Programs
open_program_editor_here Bass
xdotool windowmove "$EDITOR" 500 420
sleep 0.8

tree_path Left Memory Samples
read -r ix iy < <(list_item Kick)
[[ "$ix" =~ ^[0-9]+$ ]] || fail "no Kick in the memory of Left"
read -r ex ey _ < <(geometry "$EDITOR")
drag "$ix" "$iy" $((ex + 676)) $((ey + 46))  # the sample name of zone 2 in the editor's header
box=$(wait_box 15) || fail "the sample dropped from Left was not loaded into Right (no overwrite question)"
answer_box "$box" Return  # Yes
sleep 2
wait_box 2 >/dev/null && fail "a second box followed the overwrite question"
[ -e "$HOME/.cache/Velmo/UploadCache/Kick.wav" ] && fail "the copy written for the drag stayed in the upload cache"
true
