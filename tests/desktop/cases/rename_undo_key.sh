# The window's undo key has a Backspace form beside Ctrl+Z: Alt with Backspace in the name field
# of an item being renamed takes back what was typed (here over the whole old name), instead of
# deleting a character, so that Enter keeps the old name.
start_sim w26 --name "W26 Test Unit"
start_velmo
list_open "W26 Test Unit" Memory
tree_select Samples
list_item Kick >/dev/null
xdotool key F2
sleep 0.8
xdotool key ctrl+a
xdotool type --delay 30 "Jx"
xdotool key alt+BackSpace
sleep 0.3
xdotool key Return
sleep 2
in_list J && fail "Alt+Backspace did not take the typing back: the sample was renamed"
in_list Kick || fail "the sample Kick lost its name"
