# The desktop session ends through its session manager (the X session manager's "Shutdown",
# "Immediately") while an editor is open and the editor list shows: the program ends at once,
# as a close of its main window ends it.
if ! command -v xsm >/dev/null; then
  echo "SKIP: the X session manager (xsm, x11-session-utils) is not installed; no session was ended"
  return 0
fi
start_xsm
start_sim w26
start_velmo
open_program_editor "W26 Simulator" Bass
end_session
ended_by_session 10
