# The keys of the digit row are the newer unit's front panel number keys on a French layout,
# where they type "&", "é", "\"" ... and the digits only with Shift: each press (here the 1 key
# alone, and the 3 key with Shift) chooses the simulated unit's page as the keypad's digit does.
start_sim w26
start_velmo
device_command "W26 Simulator" 4  # Show Front Panel ...
PANEL=$(wait_window "^W26 Simulator\$" 10) || fail "the front panel did not open"
xdotool windowmove "$PANEL" 600 50
sleep 1
setxkbmap fr || fail "the French layout could not be set"
read -r px py pw ph < <(geometry "$PANEL")
display_shot() {  # display_shot PNG: the panel's display, once the unit has drawn the page
  sleep 1.2
  "$TESTS/velmo_drop_target" --grab "$1" $((px + 20)) $((py + 12)) 480 110 || fail "no picture of the display"
}
panel_key KP_0
display_shot "$WORK/page0.png"
panel_key KP_1
display_shot "$WORK/page1.png"
same_picture "$WORK/page0.png" "$WORK/page1.png" && fail "the keypad's 1 did not change the unit's page"
panel_key KP_0
panel_key ampersand
display_shot "$WORK/key1.png"
same_picture "$WORK/key1.png" "$WORK/page1.png" || {
  screenshot key1
  fail "the 1 key of the French layout (typing \"&\") did not act as the digit 1"
}
panel_key KP_3
display_shot "$WORK/page3.png"
panel_key KP_0
panel_key shift+quotedbl
display_shot "$WORK/key3.png"
same_picture "$WORK/key3.png" "$WORK/page3.png" || {
  screenshot key3
  fail "the 3 key with Shift on the French layout did not act as the digit 3"
}
setxkbmap us
