# A file of the older unit's disk dragged from the list onto a memory folder in the browser
# tree loads into the unit's memory, and the tree keeps the disk folders it came from open:
# folders opened from the list (the tree follows), the memory opened with its button, the
# disk folder chosen again in the tree.
start_sim k34
start_velmo
UNIT="K34 Simulator"

# Rows are 18 pixels high, a level is 20 pixels further in: the unit, then its Memory and its
# drives (HD holds Kits, which holds 808).
list_open "$UNIT" HD Kits 808
read -r _ folder_y < <(tree_selection)
[[ "$folder_y" =~ ^[0-9]+$ ]] || fail "the disk folder 808 is not selected in the tree"
read -r mx _ _ _ < <(geometry "$MAIN")
label_x() { echo $((mx + 56 + 20 * ($1 - 1))); }
memory_y=$((folder_y - 3 * 18))
click $(($(label_x 2) - 24)) "$memory_y"  # the memory's button: Multis ... Scenes show under it
sleep 2
samples_y=$((memory_y + 3 * 18))
folder_y=$((folder_y + 5 * 18))
click "$(label_x 4)" "$folder_y"
sleep 1.5
read -r _ at < <(tree_selection)
[ "${at:-0}" -ge $((folder_y - 4)) ] && [ "${at:-0}" -le $((folder_y + 4)) ] ||
  fail "the disk folder 808 was not selected by a click on its row (selection at ${at:-none}, row at $folder_y)"

read -r ix iy < <(list_item CLAP)
drag "$ix" "$iy" "$(label_x 3)" "$samples_y"
sleep 3
screenshot tree-after-drop
read -r _ at < <(tree_selection)
[ "${at:-0}" -ge $((folder_y - 4)) ] && [ "${at:-0}" -le $((folder_y + 4)) ] ||
  fail "after the drop the disk folders closed or the selection left 808 (selection at ${at:-none}, row at $folder_y)"

# The file is in the unit's memory.
click "$(label_x 3)" "$samples_y"
sleep 1.5
wait_in_list Clap || fail "the memory's samples do not list \"CLAP\" after the drop"
