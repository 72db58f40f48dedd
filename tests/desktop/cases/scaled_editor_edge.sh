# screen: 1600x1000
# On a desktop that draws every program half as large again, 1600 by 1000 device pixels make a
# screen of 1067 by 667 of the program's own, and a window's edges fall on half pixels that the
# desktop rounds up. A program editor kept at a place past the bottom right corner of the
# screen is brought back into that corner whole, frame included, to the last device pixel.
export QT_SCALE_FACTOR=1.5
# Kept whole (flags 1), not folded to its header.
placement() { printf 'swp %08d%08d%08d%08d%08d%08d%08d%08d%08d%08d' 1 -1 -1 -1 -1 1 "$@"; }
mkdir -p "$XDG_CONFIG_HOME/Velmo"
printf '[velmo]\nversion=200\n[W26 Edge]\nGrand Piano WP=%s\n' "$(placement 5000 5000 5767 5449)" \
  >"$XDG_CONFIG_HOME/Velmo/Velmo.ini"
start_sim w26 --name "W26 Edge"
start_velmo
open_program_editor "W26 Edge" "Grand Piano"
sleep 1
screenshot opened
check_on_screen "$EDITOR" "the program editor"
read -r x y w h < <(frame_geometry "$EDITOR")
# In the corner, as near as the scale's steps let it come.
[ $((x + w)) -ge $((SCREEN_W - 4)) ] && [ $((y + h)) -ge $((SCREEN_H - 4)) ] ||
  fail "the program editor was not brought back into the bottom right corner: its frame is at $x,$y ${w}x$h"
