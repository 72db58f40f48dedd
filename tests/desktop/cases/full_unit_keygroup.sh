# A unit whose processor memory is full refuses a keygroup added from a program's menu: the
# user is told in a box, though the dialog that asked for the count has just closed and no
# window of the program has the focus for a moment; the refusal also stays in the status line
# until then. The unit keeps the keygroups it had.
commands="$WORK/unit-commands"
start_sim k34 --commands "$commands"
start_velmo
echo "memory cpu 0" >"$WORK/line" && mv "$WORK/line" "$commands"
for i in $(seq 1 50); do
  grep -q "cpu: 0 left" "$WORK/sim-k34.log" && break
  sleep 0.1
done
grep -q "cpu: 0 left" "$WORK/sim-k34.log" || fail "the simulator did not take its command: $(cat "$WORK/sim-k34.log")"

list_open "K34 Simulator" Memory
tree_select Programs
list_select Bass
list_menu 7  # Refresh, Delete, Rename, Save to PC ..., Edit, Make Active, Create New Keygroups ...
COUNT=$(wait_window '^Keygroups$' 10) || fail "the keygroup count was not asked for"
answer_box "$COUNT" Return
BOX=$(wait_box 5) || fail "the unit's refusal of the keygroup was not told in a box"
screenshot refusal
answer_box "$BOX" Return
wait_box 2 >/dev/null && fail "the refusal was told more than once"
true
