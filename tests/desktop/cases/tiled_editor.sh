# window manager: i3
# Under a tiling window manager an editor fills a tile taller than its panel: the whole tile is
# the editor's, drawn by it, so a window moved across the part below the panel leaves nothing
# of itself there.
start_sim w26
start_velmo
open_program_editor "W26 Simulator" Bass
read -r ex ey ew eh < <(geometry "$EDITOR")
most=$(xprop -id "$EDITOR" WM_NORMAL_HINTS | sed -n 's/.*maximum size: *[0-9]* by \([0-9]*\).*/\1/p')
[[ "$most" =~ ^[0-9]+$ ]] || fail "the editor gives no largest size: $(xprop -id "$EDITOR" WM_NORMAL_HINTS)"
[ "$eh" -gt $((most + 150)) ] || fail "the editor's tile (${ew}x$eh) is not taller than its panel ($most)"
sleep 1  # the editor has seen its frame

# The editor list floats: it is moved across the part of the tile below the panel, and away.
LIST=
for w in $(xdotool search --onlyvisible --pid "$VELMO_PID" --name '^Editors' 2>/dev/null); do
  [[ "$(xdotool getwindowname "$w")" == Editors* ]] && LIST=$w
done
[ -n "$LIST" ] || fail "the editor list is not shown"
xdotool windowmove "$LIST" $((ex + 20)) $((ey + most + 60))
sleep 0.5
xdotool windowmove "$LIST" $((ex + 60)) $((ey + most + 120))
sleep 0.5
xdotool windowmove "$LIST" 20 300
sleep 1
read -r lx _ lw _ < <(frame_geometry "$LIST")
[ $((lx + lw)) -lt "$ex" ] || fail "the editor list did not move off the editor (at x $lx)"
screenshot tile
# The list is white inside; the editor draws nothing white below its panel (its scroll bars,
# light grey, stay outside the part looked at).
left=$("$TESTS/velmo_drop_target" --find-colour FFFFFF "$ex" $((ey + most + 30)) $((ew - 40)) $((eh - most - 70)))
[ -z "$left" ] || fail "the tile below the editor's panel shows what was moved across it (at $left)"
close_window "$EDITOR"
stop_velmo
