# A box the main window asks while an editor is kept always on top over it (the editor list's
# state picture) shows above that editor: under it the box would be hidden from the user while
# it blocks the program.
start_sim w26
start_velmo
UNIT="W26 Simulator"

stacked_above() {  # stacked_above A B: whether window A lies above window B
  local w i=0 at_a=-1 at_b=-1
  for w in $(xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/.*# *//p' | tr -d ','); do
    [ $((w)) -eq "$1" ] && at_a=$i
    [ $((w)) -eq "$2" ] && at_b=$i
    i=$((i + 1))
  done
  [ "$at_a" -ge 0 ] && [ "$at_a" -gt "$at_b" ]
}

xdotool windowsize "$MAIN" 800 600 windowmove "$MAIN" 240 200
sleep 0.8
open_program_editor "$UNIT" Bass
LIST=$(wait_window '^Editors $' 10) || fail "the editor list did not appear"
xdotool windowraise "$LIST"
sleep 0.5
read -r x y w h < <(geometry "$LIST")
click $((x + 10)) $((y + 40))  # the state picture of the editor's row: always on top
sleep 1
# Made always on top, the editor's window is made anew.
EDITOR=$(wait_window "^Bass \\[$UNIT\\]" 10) || fail "the editor went when it was put on top"
xprop -id "$EDITOR" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "the editor was not put always on top"
# Over the middle of the main window, where its boxes show; its list's lower part left free.
xdotool windowmove "$EDITOR" 260 230
sleep 0.8

list_select Strings
xdotool key Delete
BOX=$(wait_box 10) || fail "no question came for the delete"
sleep 0.8
screenshot question
stacked_above "$BOX" "$EDITOR" || fail "the question lies hidden under the editor kept on top"
answer_box "$BOX" n
in_list Strings || fail "the program was deleted although the question was answered No"
