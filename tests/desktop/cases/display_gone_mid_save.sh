# The X server ends (the session's display goes away) in the middle of a Save to PC from a slow
# unit: the program ends at once, without crashing on its way out, and leaves beside the files
# it saved no hidden half of the one it was receiving.
start_sim w26 --slow 300
start_velmo
UNIT="W26 Simulator"
OUT="$WORK/saved"
mkdir -p "$OUT"

open_save_memory "$UNIT"
xdotool windowactivate --sync "$DIALOG" >/dev/null 2>&1
xdotool type --delay 20 "$OUT"
xdotool key Return

# A file saved, and the next on its way, written under its hidden name.
on_way() { [ -n "$(ls "$OUT")" ] && ls -A "$OUT" | grep -q '^\.'; }
for i in $(seq 1 300); do
  on_way && break
  sleep 0.05
done
on_way || fail "no file of the save was on its way: $(ls -A "$OUT")"

kill "${PIDS[0]}"  # the X server
for i in $(seq 1 100); do
  running "$VELMO_PID" || break
  sleep 0.1
done
running "$VELMO_PID" && fail "the program went on without its display"
rc=0
wait "$VELMO_PID" || rc=$?
VELMO_PID=
unset DISPLAY
[ "$rc" -le 128 ] || fail "the program crashed on its way out without its display (status $rc)"
hidden=$(ls -A "$OUT" | grep '^\.')
[ -z "$hidden" ] || fail "the program left a hidden half file beside the saved ones: $hidden"
