# window manager: none
# With no window manager, the keyboard goes where the program sends it: a dialog or question
# answered with the keyboard hands it back to the window it was asked over (the unit's refusal
# that follows is shown at once, the next keys reach the list though the pointer rests away from
# it, and the next question is asked), and the search window, opened from the menu with the
# keyboard, takes it.
start_sim w26 --commands "$WORK/commands"
start_velmo
# A unit with no room for another program.
echo "memory cpu 0" >"$WORK/commands.new"
mv "$WORK/commands.new" "$WORK/commands"

away() {  # the pointer on the bare screen, off every window of the program: without a window
  # manager the keyboard follows it whenever no window holds the keyboard
  local x y w h
  read -r x y w h < <(geometry "$MAIN")
  xdotool mousemove $((x + w + 40)) $((y + 20))
  sleep 0.5
}

list_open "W26 Simulator" Memory
list_select Programs
away
list_menu 4  # Refresh, Delete All, Save to PC ..., Create Program ...
DIALOG=$(wait_window '^New Program$' 10) || fail "Create Program ... did not ask for the new program"
sleep 0.5
xdotool key Return
wait_gone "$DIALOG" 5 || fail "the New Program dialog stayed after Enter"
BOX=$(wait_box 10) || fail "the full unit's refusal of the new program was not shown"
screenshot refusal
xdotool key Return
wait_gone "$BOX" 5 || fail "the refusal stayed after Enter"
# Through the list alone: the tree's helpers look for its menu among the program's windows, which
# here all lie straight on the screen as a menu does.
list_open Samples
read -r kx ky < <(list_item Kick)
[[ "$kx" =~ ^[0-9]+$ ]] || fail "no sample Kick in the list"

away
xdotool key Delete
BOX=$(wait_box 10) || fail "no question came for the delete"
sleep 0.5
screenshot question
xdotool key n
wait_gone "$BOX" 5 || fail "the question stayed after n"
sleep 0.8
xdotool key Right
sleep 0.8
read -r nx ny < <(list_selection)
screenshot after-question
[ "$nx $ny" != "$kx $ky" ] && [[ "$nx" =~ ^[0-9]+$ ]] ||
  fail "the arrow key typed after the question was answered did not reach the list"
xdotool key Delete
BOX=$(wait_box 10) || fail "Delete typed after the first question was answered asked nothing"
xdotool key n
wait_gone "$BOX" 5 || fail "the second question stayed after n"
in_list Kick || fail "Kick was deleted although the question was answered No"

# The search window from the View menu, with the keyboard alone.
xdotool key alt+v
sleep 0.5
xdotool key Return  # Search...
FINDER=$(wait_window '^Velmo Search$' 10) || fail "Search... did not show the search window"
sleep 0.8
screenshot search
[ "$(xdotool getwindowfocus 2>/dev/null)" = "$FINDER" ] || fail "the search window did not take the keyboard when it opened"
