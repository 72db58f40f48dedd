# A main window placed on a larger screen (3000 x 2000 from -500,-400, as a placement saved on
# a larger monitor reads) opens whole on this one, frame and title bar included, so that it can
# still be moved by its title bar; so does an editor list placed with its top above the screen.
placement() { printf 'swp %08d%08d%08d%08d%08d%08d%08d%08d%08d%08d' 1 -1 -1 -1 -1 0 "$@"; }
mkdir -p "$XDG_CONFIG_HOME/Velmo"
printf '[velmo]\nversion=200\nmainfrm=%s\nedlistWP=%s\n' "$(placement -500 -400 2500 1600)" \
  "$(placement 900 -200 1300 1700)" >"$XDG_CONFIG_HOME/Velmo/Velmo.ini"
start_velmo
sleep 0.5
check_on_screen "$MAIN" "the main window"
read -r x y w h < <(frame_geometry "$MAIN")
read -r l r t b < <(xprop -id "$MAIN" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ',')
[ "${t:-0}" -gt 0 ] || fail "the main window has no title bar to move it by (frame extents: $l $r $t $b)"
# As large as the screen lets it be: the placement asked for more in both directions.
[ "$w" -ge $((SCREEN_W - 40)) ] && [ "$h" -ge $((SCREEN_H - 80)) ] ||
  fail "the main window did not keep as much of its stored size as the screen holds: its frame is ${w}x$h"
LIST=$(wait_window '^Editors $' 10) || fail "the editor list did not appear"
check_on_screen "$LIST" "the editor list"
screenshot opened
# Moved by its title bar: the window follows a drag of its title.
xdotool mousemove $((x + w / 2)) $((y + t / 2)) mousedown 1
sleep 0.2
xdotool mousemove $((x + w / 2 + 30)) $((y + t / 2 + 60))
sleep 0.2
xdotool mousemove $((x + w / 2 + 60)) $((y + t / 2 + 120))
sleep 0.3
xdotool mouseup 1
sleep 0.5
read -r x2 y2 w2 h2 < <(frame_geometry "$MAIN")
[ "$y2" -gt "$y" ] || fail "the main window did not follow a drag of its title bar: its frame stayed at $x2,$y2"
