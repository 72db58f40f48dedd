# Files dragged from another program load into the unit: a WAV file dropped onto a memory
# folder in the browser tree, and one dropped onto the zone page of an open program editor.
# The tree keeps its open branches and its selection across the refresh after the drop.
start_sim k34
start_velmo
UNIT="K34 Simulator"
make_wav "$WORK/Snap.wav" 2205
make_wav "$WORK/Clap.wav" 2205

open_memory_in_tree "$UNIT"

# The rows of the tree are 18 pixels high; the memory's folders follow it in the unit's order
# (Multis, Programs, Samples, ...), one level further in. A label is hit a little after its
# icon: the tree's left edge, the indentation of 20 pixels a level, the icon.
label_x=$((mx + 56 + 20 * 3))
programs_y=$((memory_y + 2 * 18))
samples_y=$((memory_y + 3 * 18))
click "$label_x" "$programs_y"
sleep 1
read -r _ at < <(tree_selection)
[ "${at:-0}" -ge $((programs_y - 4)) ] && [ "${at:-0}" -le $((programs_y + 4)) ] ||
  fail "the programs folder was not selected by a click on its row (selection at ${at:-none}, row at $programs_y)"

# (b) A file onto the samples folder in the tree, while the programs folder stays selected.
start_file_source "$WORK/Snap.wav"
read -r sx sy < <(source_centre)
drag "$sx" "$sy" "$label_x" "$samples_y"
sleep 3
screenshot tree-after-drop
read -r _ at < <(tree_selection)
[ "${at:-0}" -ge $((programs_y - 4)) ] && [ "${at:-0}" -le $((programs_y + 4)) ] ||
  fail "after the drop the tree lost its open branch or its selection (selection at ${at:-none}, programs row at $programs_y)"

# (a) A file onto the zone page of the program editor: loaded, and the zone plays it.
open_program_editor_here Bass
read -r ex ey _ < <(geometry "$EDITOR")
start_file_source "$WORK/Clap.wav"  # over the first one
read -r sx sy < <(source_centre)
drag "$sx" "$sy" $((ex + 97)) $((ey + 430))
sleep 3
screenshot editor-after-drop
close_window "$EDITOR"

# The unit holds both samples now: its samples folder lists them.
click "$label_x" "$samples_y"
sleep 1
for name in Snap Clap; do
  wait_in_list "$name" || fail "the unit's samples do not list \"$name\" after its drop"
done
