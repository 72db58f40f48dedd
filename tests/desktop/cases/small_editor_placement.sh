# An editor whose stored placement is too small to be a window (a damaged profile) opens at its
# own size with its title bar, where it can be moved and closed, not as a sliver of a pixel;
# so does the editor list, not squeezed to the least its layout allows.
placement() { printf 'swp %08d%08d%08d%08d%08d%08d%08d%08d%08d%08d' 1 -1 -1 -1 -1 0 "$@"; }
mkdir -p "$XDG_CONFIG_HOME/Velmo"
printf '[velmo]\nversion=200\nedlistWP=%s\n[W26%%20TEST%%20UNIT]\nGrand%%20Piano%%20WP=%s\n' \
  "$(placement 400 400 401 401)" "$(placement 300 300 301 301)" >"$XDG_CONFIG_HOME/Velmo/Velmo.ini"
start_sim w26 --name "W26 Test Unit"
start_velmo
LIST=$(wait_window '^Editors $' 10) || fail "the editor list did not appear"
read -r _ _ w h < <(geometry "$LIST")
[ "$w" -ge 100 ] && [ "$h" -ge 100 ] || fail "the editor list opened ${w}x$h, not at its own size"
check_on_screen "$LIST" "the editor list"
open_program_editor "W26 Test Unit" "Grand Piano"
read -r _ _ w h < <(geometry "$EDITOR")
[ "$w" -gt 300 ] && [ "$h" -gt 100 ] || fail "the program editor opened ${w}x$h, not at its own size"
read -r l r t b < <(xprop -id "$EDITOR" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ',')
[ "${t:-0}" -gt 0 ] || fail "the program editor has no title bar (frame extents: $l $r $t $b)"
check_on_screen "$EDITOR" "the program editor"
screenshot opened
close_window "$EDITOR"
stop_velmo
stored=$(grep '^Grand%20Piano%20WP=' "$XDG_CONFIG_HOME/Velmo/Velmo.ini")
[ -n "$stored" ] || fail "closing the program editor did not store its placement"
case "$stored" in *0000030100000301) fail "closing the program editor stored the sliver again: $stored" ;; esac
