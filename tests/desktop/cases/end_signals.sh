# The system ends the program with a signal: SIGTERM at logout, shutdown or kill (here while a
# question is open over the main window and an editor is open), SIGINT with Ctrl+C in the
# terminal that started it (here idle). Either ends it at once as a close of its main window
# does: the question is left unanswered (nothing deleted), the window's place is stored in a
# whole profile with nothing hidden beside it, and the next start finds the lock free and both
# units ready for it.
start_sim w26
start_sim k34
start_velmo
UNIT="W26 Simulator"
CONFIG="$XDG_CONFIG_HOME/Velmo"

ended_by() {  # ended_by SIGNAL: sent to the program, which ends within five seconds, normally
  kill -"$1" "$VELMO_PID"
  local i rc=0
  for i in $(seq 1 50); do
    running "$VELMO_PID" || break
    sleep 0.1
  done
  running "$VELMO_PID" && fail "the program did not end on SIG$1"
  wait "$VELMO_PID" || rc=$?
  [ "$rc" -eq 0 ] || fail "the program ended with status $rc on SIG$1, not as a close ends it"
  VELMO_PID=
  wait_gone "$MAIN" 5 || fail "the main window stayed after SIG$1"
  grep -q '^mainfrm=swp ' "$CONFIG/Velmo.ini" || fail "SIG$1 did not store the window's place: $(cat "$CONFIG/Velmo.ini")"
  local hidden
  hidden=$(ls -A "$CONFIG" | grep '^\.')
  [ -z "$hidden" ] || fail "SIG$1 left hidden files beside the profile: $hidden"
}

xdotool windowsize "$MAIN" 800 600 windowmove "$MAIN" 150 120
sleep 0.8
open_program_editor "$UNIT" Bass
list_select Strings
xdotool key Delete
BOX=$(wait_box 10) || fail "no question came for the delete"
sleep 0.5
ended_by TERM

# The next start: no box about a copy still running, both units attached, the program kept.
start_velmo
list_open_root
in_list "K34 Simulator" || fail "the K34 unit was not attached by the next start"
list_open "$UNIT" Memory
tree_select Programs
in_list Strings || fail "the question left open was answered Yes: Strings was deleted"
ended_by INT
