# On a Wayland desktop the compositor places every window and ignores a program's own move: the
# older unit's front panel, which has no title bar and is moved by a drag on its face, follows
# the pointer there too. Weston runs as a window of this session's X server, the program on it
# as a Wayland client; the case finds the windows by their colours, as it cannot ask the
# compositor where they are.
if ! command -v weston >/dev/null; then
  echo "SKIP: weston is not installed; the program was not tried on a Wayland desktop"
  return 0
fi
start_weston

# No About popup at the start: it would take the first click, wherever it shows.
mkdir -p "$XDG_CONFIG_HOME/Velmo"
printf '[velmo]\nversion=200\n[options]\nShow%%20splash%%20screen=0\n' >"$XDG_CONFIG_HOME/Velmo/Velmo.ini"
start_sim k34
(cd "$WORK" && QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=$WAYLAND_SOCKET_NAME exec "$BIN/velmo") >"$WORK/velmo.log" 2>&1 &
VELMO_PID=$!
PIDS+=("$VELMO_PID")

find_in_compositor() {  # find_in_compositor RRGGBB: "x y" of that colour's middle on weston's
  # output, below its panel (whose launcher starts a terminal when clicked)
  "$TESTS/velmo_drop_target" --find-colour "$1" "$wx" $((wy + 40)) "$ww" $((wh - 40))
}

# The tree's root shows where the main window is: selected at the start, or only current, its
# gold middle then in sight.
for i in $(seq 1 100); do
  read -r rx ry < <(find_in_compositor 3190CC || find_in_compositor FFB000) && break
  sleep 0.2
done
[ -n "${rx:-}" ] || fail "the program's main window did not appear on the Wayland desktop"
sleep 1.5  # the units
click "$rx" "$ry"
xdotool key Down  # the unit
sleep 1
# The toolbar's "Show Front Panel", above the tree and right of the root's icon (gold once the
# root is no longer selected).
read -r rx ry < <(find_in_compositor FFB000) || fail "the tree's root is not in sight"
click $((rx + 148)) $((ry - 25))
# The panel's display, a deep blue found nowhere else.
for i in $(seq 1 50); do
  read -r px py < <(find_in_compositor 00003C) && break
  sleep 0.2
done
[ -n "${px:-}" ] || fail "the front panel did not open"
screenshot opened
sleep 1
# Held on the strip above the display, right of the unit's name, and dragged up and left.
drag $((px + 180)) $((py - 122)) $((px + 30)) $((py - 222))
screenshot dragged
read -r nx ny < <(find_in_compositor 00003C)
[ -n "${nx:-}" ] || fail "the front panel is gone after the drag"
dx=$((nx - px)) dy=$((ny - py))
if [ "$dx" -gt -140 ] || [ "$dx" -lt -160 ] || [ "$dy" -gt -90 ] || [ "$dy" -lt -110 ]; then
  fail "the front panel moved by $dx,$dy when dragged by -150,-100"
fi
