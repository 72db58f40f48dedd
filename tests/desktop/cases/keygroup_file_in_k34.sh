# A keygroup file dragged from another program onto a keygroup tab of the older family's
# program editor: a file that is not a keygroup file is refused with its warning over the
# editor, though the other program still has the keyboard when the file arrives, and the
# keygroup stays as it was.
start_sim k34
start_velmo
open_program_editor "K34 Simulator" Bass
read -r ex ey _ < <(geometry "$EDITOR")

# The keygroup file's 405 bytes with its text in lower case: not a keygroup file.
{
  printf 'norv-sampler-keygroup43KN\x01\x00'
  head -c 378 /dev/zero
} >"$WORK/Lower.nvg"

start_file_source "$WORK/Lower.nvg"
read -r sx sy < <(source_centre)
tab_x=$((ex + 34)) tab_y=$((ey + 144))
drag "$sx" "$sy" "$tab_x" "$tab_y"
# A copying drop asks whether to append or to replace; the box opens at the pointer, its
# "Replace 1" row second.
sleep 1
screenshot append-or-replace
click $((tab_x + 50)) $((tab_y + 53))
box=$(wait_box 10) || fail "the file that is not a keygroup file was refused without \"This file is not a Norv K34 Keygroup file\""
screenshot warning
answer_box "$box" Return
