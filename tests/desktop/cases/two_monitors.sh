# screen: 2660x1024
# A desktop of two monitors side by side with a gap between them that no monitor shows: the left
# one at the desktop's top left, the primary one right of the gap. The editor list opens on the
# primary monitor near its bottom right corner (its corner was taken from the desktop's top left,
# which put the list on the other monitor), and the busy popup of a transfer started from a main
# window lying across the gap opens whole on one monitor, where it was centred over the gap.
command -v xrandr >/dev/null || fail "xrandr is not installed (scripts/setup.sh installs it)"
xrandr --setmonitor LEFT 1280/338x1024/270+0+0 none >/dev/null &&
  xrandr --setmonitor PRIMARY 1280/338x1024/270+1380+0 screen >/dev/null &&
  xrandr --output screen --primary ||
  fail "the monitors could not be set: $(xrandr --listmonitors | tr '\n' ' ')"
monitors="0 0 1280 1024
1380 0 1280 1024"
on_a_monitor() {  # on_a_monitor WINDOW WHAT [X Y W H]: the window's frame lies whole on one
  # monitor (the one given, else either)
  local x y w h mx my mw mh
  read -r x y w h < <(frame_geometry "$1")
  while read -r mx my mw mh; do
    [ $# -gt 2 ] && [ "$mx $my $mw $mh" != "$3" ] && continue
    [ "$x" -ge "$mx" ] && [ "$y" -ge "$my" ] && [ $((x + w)) -le $((mx + mw)) ] && [ $((y + h)) -le $((my + mh)) ] &&
      return 0
  done <<<"$monitors"
  fail "$2 is not whole on ${3:+the monitor at }${3:-a monitor}: its frame is at $x,$y ${w}x$h"
}

start_sim w26 --slow 150
start_velmo
LIST=$(wait_window '^Editors $' 10) || fail "the editor list did not appear"
screenshot opened
on_a_monitor "$LIST" "the editor list" "1380 0 1280 1024"
read -r x y w h < <(frame_geometry "$LIST")
[ $((x + w)) -ge $((1380 + 1280 - 60)) ] && [ $((y + h)) -ge $((1024 - 60)) ] ||
  fail "the editor list is not near the primary monitor's bottom right corner: its frame is at $x,$y ${w}x$h"

# The main window across the gap, its middle over it.
xdotool windowsize "$MAIN" 800 500 windowmove "$MAIN" 930 100
sleep 0.8
UNIT="W26 Simulator"
OUT="$WORK/saved"
mkdir -p "$OUT"
open_save_memory "$UNIT"
on_a_monitor "$DIALOG" "the Save to PC dialog"
xdotool windowactivate --sync "$DIALOG" >/dev/null 2>&1
xdotool type --delay 20 "$OUT"
xdotool key Return
BUSY=$(wait_window '^Velmo is busy' 10) || fail "the busy popup did not appear"
screenshot busy
on_a_monitor "$BUSY" "the busy popup"
xdotool key Escape
