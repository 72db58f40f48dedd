# On a Wayland desktop with an X server beside its compositor, the program runs on the X server
# when the user names no window system: there its editors come back where they were left, its
# front panels keep their shape and files dragged out to other programs arrive whole.
if ! command -v weston >/dev/null; then
  echo "SKIP: weston is not installed; the program was not tried on a Wayland desktop"
  return 0
fi
start_weston
start_sim k34
unset QT_QPA_PLATFORM
XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=$WAYLAND_SOCKET_NAME start_velmo
# Its main window is a window of the X server, not a surface inside the compositor.
[ "$(xdotool search --onlyvisible --pid "$VELMO_PID" 2>/dev/null | wc -l)" -gt 0 ] ||
  fail "no window of the program on the X server"
list_open "K34 Simulator"
stop_velmo
