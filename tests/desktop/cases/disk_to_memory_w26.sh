# A file of the newer unit's disk dragged from the list onto a memory folder in the browser
# tree loads into the unit's memory, and the tree keeps the disk folder it came from open: a
# folder opened with a click on its label and clicked once more (selected again) stays open
# through the rebuild after the load.
start_sim w26
start_velmo
UNIT="W26 Simulator"

# The unit's memory, opened in the tree; its folders follow it (Multis, Programs, Samples,
# MIDI Files), then the drives (Hard Disk, Library CD). Rows are 18 pixels high, a level is
# 20 pixels further in.
open_memory_in_tree "$UNIT"
label_x() { echo $((mx + 56 + 20 * ($1 - 1))); }
samples_y=$((memory_y + 3 * 18))
disk_y=$((memory_y + 5 * 18))
disk_samples_y=$((disk_y + 2 * 18))  # Programs, Samples, Songs, Multis on the hard disk

# The hard disk and its Samples folder opened with clicks on their labels; Samples clicked once
# more, as a user does who selects it again.
click "$(label_x 2)" "$disk_y"
sleep 2
click "$(label_x 3)" "$disk_samples_y"
sleep 2
click "$(label_x 3)" "$disk_samples_y"
sleep 2
xdotool key Escape  # the second click arms a rename of the folder
sleep 0.5
read -r _ at < <(tree_selection)
[ "${at:-0}" -ge $((disk_samples_y - 4)) ] && [ "${at:-0}" -le $((disk_samples_y + 4)) ] ||
  fail "the disk's Samples folder was not selected by a click on its row (selection at ${at:-none})"

read -r ix iy < <(list_item Sweep)
drag "$ix" "$iy" "$(label_x 3)" "$samples_y"
sleep 3
screenshot tree-after-drop

# Still open: the row under the disk's Samples folder is its folder Drums, not the disk's Songs.
click "$(label_x 4)" $((disk_samples_y + 18))
sleep 1.5
title=$(xdotool getwindowname "$MAIN")
[ "${title##*\\}" = "Drums" ] ||
  fail "the disk's Samples folder closed after the drop (the row under it is \"${title##*\\}\", not Drums)"

# The file is in the unit's memory.
click "$(label_x 3)" "$samples_y"
sleep 1.5
wait_in_list Sweep || fail "the memory's samples do not list \"Sweep\" after the drop"
