# The older unit's front panel types the characters of the digit row; on a French layout four of
# its keys type letters the unit has no character for ("é", "è", "ç", "à") and send their digit
# instead: the 2 key alone names as the 2 key with Shift does. Keys typing a character the unit
# takes send it ("&" on the 1 key).
start_sim k34
start_velmo
device_command "K34 Simulator" 2  # Show Front Panel ...
PANEL=$(wait_window "^K34 Simulator\$" 10) || fail "the front panel did not open"
xdotool windowmove "$PANEL" 600 50
sleep 1
read -r px py pw ph < <(geometry "$PANEL")
display_shot() {  # display_shot PNG: the panel's display, once the unit has drawn the name
  sleep 1.2
  "$TESTS/velmo_drop_target" --grab "$1" $((px + 46)) $((py + 38)) 320 240 || fail "no picture of the display"
}
# The simulated unit takes a name from the key 0x69 (the button right of SHIFT) on.
click $((px + 499)) $((py + 274))
sleep 0.5
setxkbmap fr || fail "the French layout could not be set"
panel_key ampersand
display_shot "$WORK/amp.png"
panel_key BackSpace
display_shot "$WORK/none.png"
same_picture "$WORK/amp.png" "$WORK/none.png" && fail "the 1 key of the French layout (typing \"&\") sent nothing"
for keys in "eacute|2" "egrave|7" "agrave|0"; do
  panel_key "${keys%|*}"
  display_shot "$WORK/alone.png"
  panel_key BackSpace
  panel_key "${keys#*|}"  # the same key with Shift
  display_shot "$WORK/shift.png"
  panel_key BackSpace
  same_picture "$WORK/alone.png" "$WORK/shift.png" || {
    screenshot "${keys#*|}"
    fail "the ${keys#*|} key of the French layout (keysym ${keys%|*}) did not send the digit ${keys#*|}"
  }
done
setxkbmap us
