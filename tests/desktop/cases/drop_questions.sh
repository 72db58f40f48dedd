# Files dragged from another program that the unit must ask or warn about: an instrument named
# like a program the unit holds asks before that program is replaced, and a program file that
# cannot be read is reported in one box, the summary of failed transfers, which says what is
# wrong with it. The other program still has the keyboard when the files arrive (the window
# manager hands it over later), and the question and the box come up all the same.
start_sim k34
start_velmo
UNIT="K34 Simulator"

le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $((($1 >> 16) & 65535)); }
zeros() { head -c "$1" /dev/zero; }
# An instrument of one sample on one key: its sample list (a count, 12 bytes, one 64-byte record
# with the file name at 17) and its key map (a count, 5 bytes, one 24-byte record: the key, the
# sample at 6).
{
  printf 'RIFF'; le32 128; printf 'SCin'
  printf 'KeyS'; le32 78; le16 1; zeros 12; zeros 17; printf 'Bass.aif'; zeros 39
  printf 'KeyP'; le32 30; printf '\x01'; zeros 5; printf '\x30'; zeros 5; printf '\x00'; zeros 17
} >"$WORK/Bass.ins"
# A program file of the other editing program that claims 1000 keygroups and holds none.
printf 'PSYSQW73\x00\x00\x03\xe8\x00\x00\x00\x04\x01\x02\x03\x04' >"$WORK/Broken.qxp"

# The unit's memory, chosen in the list, selected in the tree: the drops go onto its row.
list_open "$UNIT" Memory
read -r _ memory_y < <(tree_selection)
[[ "$memory_y" =~ ^[0-9]+$ ]] || fail "the memory node is not selected in the tree"
read -r mx _ _ _ < <(geometry "$MAIN")
label_x=$((mx + 56 + 20 * 2))

start_file_source "$WORK/Bass.ins"
read -r sx sy < <(source_centre)
drag "$sx" "$sy" "$label_x" "$memory_y"
box=$(wait_box 10) || fail "dropping an instrument named like the program Bass asked nothing (the program is kept without a word)"
screenshot question
answer_box "$box" Escape  # the program stays

start_file_source "$WORK/Broken.qxp"  # over the first one
read -r sx sy < <(source_centre)
drag "$sx" "$sy" "$label_x" "$memory_y"
box=$(wait_box 10) || fail "nothing came up for a program file that cannot be read"
screenshot failure
answer_box "$box" Return
# The one box names the file and the reason: no other box comes up for it.
if box=$(wait_box 5); then
  screenshot second-box
  fail "the program file that cannot be read was reported in a second box"
fi
