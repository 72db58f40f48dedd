#!/usr/bin/env bash
# One desktop session for one test: its own X server (Xvfb) with a window manager (openbox,
# or the one the case names), its own HOME and XDG folders, its own shared-memory folder (so
# its simulators are seen by its program only, whatever else runs on the machine), the program
# and the drop target.
# Sourced by run_case.sh; every helper fails the test with one clear line and a screenshot.
#
# Environment: VELMO_BUILD (the build tree), DESKTOP_CASE (the case's name), DESKTOP_SCREEN
# (the screen's size, WIDTHxHEIGHT), DESKTOP_WM (the window manager: openbox, i3, or none for a
# bare X server).

DESKTOP_SCREEN=${DESKTOP_SCREEN:-1280x1024}
SCREEN_W=${DESKTOP_SCREEN%x*} SCREEN_H=${DESKTOP_SCREEN#*x}
BIN="$VELMO_BUILD/bin"
TESTS="$VELMO_BUILD/tests"
SHOTS="$VELMO_BUILD/tests/desktop-screenshots"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/velmo-desktop.XXXXXX")
PIDS=()

export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_CACHE_HOME="$WORK/home/.cache"
export XDG_DATA_HOME="$WORK/home/.local/share" XDG_RUNTIME_DIR="$WORK/run"
export QT_QPA_PLATFORM=xcb NO_AT_BRIDGE=1 QT_ACCESSIBILITY=0 VELMO_BIN_DIR="$BIN"
unset WAYLAND_DISPLAY SESSION_MANAGER
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$SHOTS" "$WORK/out"
chmod 700 "$XDG_RUNTIME_DIR"

ours() {  # ours PID: whether the process is still one this session started. The number of one
  # that ended (the program stopped and started again) is soon given to another process, maybe
  # a program of another session running beside this one, which must not be killed.
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  set -- $stat  # the state, then the parent's number
  [ "$2" = "$$" ]
}

running() {  # running PID: a process of this session that has not ended
  local stat
  ours "$1" || return 1
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

cleanup() {
  local i
  for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do ours "${PIDS[i]}" && kill "${PIDS[i]}" 2>/dev/null; done
  sleep 0.2
  for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do ours "${PIDS[i]}" && kill -9 "${PIDS[i]}" 2>/dev/null; done
  [ -n "${VELMO_DESKTOP_KEEP:-}" ] && echo "kept: $WORK" || rm -rf "$WORK"
}
trap cleanup EXIT

screenshot() {  # screenshot NAME: the whole screen, kept in the build tree
  [ -n "${DISPLAY:-}" ] || return 0
  "$TESTS/velmo_drop_target" --screenshot "$SHOTS/$DESKTOP_CASE-$1.png" >/dev/null 2>&1 || true
}

fail() {
  echo "FAIL: $*"
  if [ -n "${VELMO_PID:-}" ] && ! running "$VELMO_PID"; then
    local rc=0
    wait "$VELMO_PID" 2>/dev/null || rc=$?
    echo "the program had ended, with status $rc"
  fi
  screenshot failure
  [ -n "${DISPLAY:-}" ] && echo "screenshot: $SHOTS/$DESKTOP_CASE-failure.png"
  if [ -f "$WORK/velmo.log" ] && [ -s "$WORK/velmo.log" ]; then
    echo "--- program output"
    tail -n 20 "$WORK/velmo.log"
  fi
  local log
  for log in "$WORK"/sim-*.log; do
    [ -s "$log" ] || continue
    echo "--- $(basename "$log" .log) output"
    tail -n 10 "$log"
  done
  exit 1
}

start_x() {
  command -v Xvfb >/dev/null || fail "no X server can be started: Xvfb is not installed (scripts/setup.sh installs it)"
  command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/setup.sh installs it)"
  command -v openbox >/dev/null || fail "openbox is not installed (scripts/setup.sh installs it)"
  local fifo="$WORK/displayfd"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${DESKTOP_SCREEN}x24" -nolisten tcp -noreset 3>"$fifo" >"$WORK/xvfb.log" 2>&1 &
  PIDS+=($!)
  local n
  if ! read -r -t 15 n <"$fifo" || [ -z "$n" ]; then
    echo "FAIL: no X server could be started (Xvfb): $(tail -n 3 "$WORK/xvfb.log" | tr '\n' ' ')"
    exit 1
  fi
  export DISPLAY=":$n"
  case "${DESKTOP_WM:-openbox}" in
    i3)
      # A tiling manager: every window that is not a dialog, a tool window or of a fixed size
      # fills a tile. No bar (it would read the machine's state); Alt+F4 closes a window as
      # the other managers' close does.
      printf '%s\n' '# i3 config file (v4)' 'bindsym Mod1+F4 kill' >"$WORK/i3.conf"
      i3 -c "$WORK/i3.conf" >"$WORK/i3.log" 2>&1 &
      ;;
    none)
      # A bare X server: nothing frames, places or focuses the windows but the program itself.
      return 0
      ;;
    *) openbox --sm-disable >"$WORK/openbox.log" 2>&1 & ;;
  esac
  PIDS+=($!)
  local i
  for i in $(seq 1 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  return 0
}

start_weston() {  # start_weston: a Wayland compositor as a window of this session's X server;
  # sets WAYLAND_SOCKET_NAME, COMPOSITOR (its X window) and its inside "wx wy ww wh". A case that
  # needs it first checks `command -v weston` and skips where it is not installed.
  WAYLAND_SOCKET_NAME=velmo-wayland
  weston --backend=x11-backend.so --use-pixman --width=1000 --height=800 --socket="$WAYLAND_SOCKET_NAME" \
    >"$WORK/weston.log" 2>&1 &
  PIDS+=($!)
  COMPOSITOR=
  local i
  for i in $(seq 1 100); do
    # Its window is found by its class: the search by name does not see its title.
    [ -S "$XDG_RUNTIME_DIR/$WAYLAND_SOCKET_NAME" ] &&
      COMPOSITOR=$(xdotool search --class '^Weston Compositor$' 2>/dev/null | head -n 1)
    [ -n "$COMPOSITOR" ] && break
    sleep 0.1
  done
  [ -n "$COMPOSITOR" ] || fail "weston did not start: $(tail -n 3 "$WORK/weston.log")"
  # Weston follows the pointer from the moment it enters its window: one already over the window
  # when it opened was taken to be at its top left (its panel's launcher, which starts a terminal).
  xdotool mousemove 0 0
  sleep 1
  read -r wx wy ww wh < <(geometry "$COMPOSITOR")
}

start_sim() {  # start_sim w26|k34 [OPTION...]
  local family=$1 log="$WORK/sim-$1.log" n=2
  shift
  while [ -e "$log" ]; do log="$WORK/sim-$family-$((n++)).log"; done  # a second unit of the family
  "$TESTS/fake_${family}_simulator" "$@" >"$log" 2>&1 &
  PIDS+=($!)
  local i
  for i in $(seq 1 50); do
    grep -q "is running" "$log" && return 0
    sleep 0.1
  done
  fail "the $family simulator did not start: $(cat "$log")"
}

start_velmo() {
  (cd "$WORK" && exec "$BIN/velmo" "$@") >"$WORK/velmo.log" 2>&1 &
  VELMO_PID=$!
  PIDS+=($VELMO_PID)
  MAIN=$(wait_main 20) || fail "the program's main window did not appear"
  # The About popup shown at the start (once the main window has painted) stays until the
  # first key or click, which it takes for itself: a key once it is there, so that the case's
  # first click reaches the window it aims at.
  wait_about 3 || true
  xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1
  xdotool key Escape
  sleep 1.5  # the units are enumerated
}

wait_about() {  # wait_about [SECONDS]: until the About popup of the program started last shows
  local i w width
  for i in $(seq 1 $((${1:-3} * 10))); do
    for w in $(xdotool search --onlyvisible --pid "$VELMO_PID" --name '^Velmo' 2>/dev/null); do
      width=$(xwininfo -id "$w" 2>/dev/null | awk '/^ *Width:/{print $NF}')
      [ -n "$width" ] && [ "$width" -lt 600 ] && return 0
    done
    sleep 0.1
  done
  return 1
}

wait_main() {  # wait_main [SECONDS]: the main window of the program started last (the About
  # popup shown at the start has the same title, but it is far narrower than the main window
  # can be). Only a window of that process counts: the X server may still list a window of a
  # program that just ended, until it has handled the end of that program's connection.
  local i w width
  for i in $(seq 1 $((${1:-20} * 10))); do
    for w in $(xdotool search --onlyvisible --pid "$VELMO_PID" --name '^Velmo' 2>/dev/null); do
      width=$(xwininfo -id "$w" 2>/dev/null | awk '/^ *Width:/{print $NF}')
      [ "${width:-0}" -ge 600 ] && { echo "$w"; return 0; }
    done
    sleep 0.1
  done
  return 1
}

stop_velmo() {  # ends the program the way a user does (its main window's close button)
  xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1
  # Pressed on the keyboard as a whole, not sent to the window: aimed at a window that has the
  # focus, xdotool presses the keys for real but sends their releases to the window, and when
  # the window is gone by then it stops before releasing Alt, which then stays down for every
  # click and key of the rest of the session (Alt and a click move a window instead).
  xdotool key --clearmodifiers alt+F4
  local i
  for i in $(seq 1 100); do
    if ! running "$VELMO_PID"; then
      # Its windows go when the X server has handled the end of its connection.
      wait_gone "$MAIN" 5 || fail "the program's main window stayed after the program ended"
      return 0
    fi
    sleep 0.1
  done
  fail "the program did not end when its main window was closed"
}

start_target() {  # start_target [--drag FILE]: the drop target at the right of the screen
  "$TESTS/velmo_drop_target" --out "$WORK/out" --geometry 960,80,300,220 "$@" >"$WORK/target.log" 2>&1 &
  PIDS+=($!)
  TARGET=$(wait_window '^Velmo Drop Target$' 10) || fail "the drop target did not appear"
  xdotool windowsize "$TARGET" 300 220 windowmove "$TARGET" 960 60
  sleep 0.3
}

wait_window() {  # wait_window REGEX [SECONDS]: the id of a visible window whose name matches
  local i w
  for i in $(seq 1 $((${2:-10} * 10))); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}

wait_gone() {  # wait_gone WINDOW [SECONDS]
  local i
  for i in $(seq 1 $((${2:-5} * 10))); do
    xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.1
  done
  return 1
}

geometry() {  # geometry WINDOW: "X Y W H" of its inside, in screen coordinates
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
    /^ *Width:/{w=$NF} /^ *Height:/{h=$NF} END{print x, y, w, h}'
}

frame_geometry() {  # frame_geometry WINDOW: "X Y W H" with the window manager's frame
  local X Y W H l r t b
  read -r X Y W H < <(geometry "$1")
  read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ',')
  echo "$((X - ${l:-0})) $((Y - ${t:-0})) $((W + ${l:-0} + ${r:-0})) $((H + ${t:-0} + ${b:-0}))"
}

click() {  # click X Y [BUTTON]
  xdotool mousemove "$1" "$2"
  sleep 0.1
  xdotool click "${3:-1}"
  sleep 0.2
}

drag() {  # drag X1 Y1 X2 Y2: a slow drag with the left button, as a hand does it
  local i steps=16
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool mousedown 1
  sleep 0.2
  for i in $(seq 1 $steps); do
    xdotool mousemove $(($1 + ($3 - $1) * i / steps)) $(($2 + ($4 - $2) * i / steps))
    sleep 0.04
  done
  sleep 0.3
  xdotool mousemove $(($3 + 4)) $(($4 + 4))
  sleep 0.3
  xdotool mousemove "$3" "$4"
  sleep 0.4
  xdotool mouseup 1
  sleep 0.5
}

target_centre() {
  local x y w h
  read -r x y w h < <(geometry "$TARGET")
  echo "$((x + w / 2)) $((y + h / 2))"
}

wait_drops() {  # wait_drops N: until the drop target has seen N drops (the target records a
  # drop once its files arrived, which the program makes when asked: a unit on a loaded machine
  # may take a while to send a sample)
  local i
  for i in $(seq 1 300); do
    [ -f "$WORK/out/drops.txt" ] && [ "$(grep -c '^drop ' "$WORK/out/drops.txt")" -ge "$1" ] && return 0
    sleep 0.1
  done
  fail "the drop target saw no drop"
}

drag_out() {  # drag_out X Y: drags from X Y onto the drop target until a drop brings files
  local tx ty n
  read -r tx ty < <(target_centre)
  for n in 1 2; do
    drag "$1" "$2" "$tx" "$ty"
    wait_drops "$n"
    [ -n "$(last_drop_files)" ] && return 0
    # The target waits a few seconds for the files; a unit slowed down by a loaded machine may
    # answer later than that. Once more, then the test fails on the empty list.
    echo "note: drop $n arrived with an empty file list"
  done
}

last_drop_files() {  # the paths of the last drop
  awk '/^drop /{n=0; delete p; next} {p[n++]=$0} END{for (i=0;i<n;i++) print p[i]}' "$WORK/out/drops.txt"
}

# ---- The browser, driven with the keyboard as far as it goes (no pixel positions of items)

tree_focus() {  # a click on the tree's empty lower part, then the root
  local x y w h
  xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1
  read -r x y w h < <(geometry "$MAIN")
  click $((x + 40)) $((y + h - 60))
  # A click on the empty part leaves the root current but not selected: moving selects.
  xdotool key Home Down Up
  sleep 0.5
}

tree_open() {  # tree_open NAME...: selects each name below the current item and opens it
  local name
  for name in "$@"; do
    xdotool type --delay 30 "$name"
    sleep 0.5
    xdotool key Right
    sleep 1.5
  done
}

list_focus() {  # a click on the list's empty lower part
  local x y w h
  xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1
  read -r x y w h < <(geometry "$MAIN")
  click $((x + w * 2 / 3)) $((y + h - 80))
}

list_select() {  # list_select NAME: selects the item of that name in the list
  list_focus
  xdotool type --delay 30 "$1"
  sleep 0.5
}

list_menu() {  # list_menu DOWNS: the selection's menu, DOWNS items down, chosen
  xdotool key Menu
  sleep 0.5
  local i
  for ((i = 0; i < $1; i++)); do
    xdotool key Down
    sleep 0.05
  done
  xdotool key Return
}

selection_in() {  # selection_in X Y W H: "x y" of the middle of the selected item's highlight
  "$TESTS/velmo_drop_target" --find-colour 3190CC "$@"
}

list_selection() {  # list_selection: "x y" of the middle of the selected items' highlight in the
  # main window's list
  local x y w h
  read -r x y w h < <(geometry "$MAIN")
  selection_in $((x + w / 3)) $((y + 60)) $((w * 2 / 3)) $((h - 100))
}

open_save_memory() {  # open_save_memory UNIT: the unit's memory's Save to PC dialog, its window in DIALOG
  list_open "$1"
  list_select Memory
  list_menu 3  # Refresh, Delete All, Save to PC ...
  DIALOG=$(wait_window '^Saving : ' 10) || fail "the Save to PC dialog did not open"
}

list_item() {  # list_item NAME: selects the item and answers "x y" of its highlighted label
  local x y w h i
  read -r x y w h < <(geometry "$MAIN")
  # The list may still be filling (a unit answering): typing again finds the item once it is in.
  for i in 1 2 3 4 5 6; do
    list_select "$1"
    selection_in $((x + w / 3)) $((y + 60)) $((w * 2 / 3)) $((h - 100)) && return 0
    sleep 1
  done
  fail "no item \"$1\" in the list"
}

list_open() {  # list_open NAME...: double-clicks each item of the list in turn
  local name ix iy
  for name in "$@"; do
    read -r ix iy < <(list_item "$name")
    [[ "$ix" =~ ^[0-9]+$ ]] || fail "no item \"$name\" in the list"
    xdotool mousemove "$ix" "$iy" click --repeat 2 --delay 60 1
    sleep 1.5
  done
}

tree_refocus() {  # gives the tree the keyboard again, its selection kept
  local x y w h sx sy
  xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1
  read -r x y w h < <(geometry "$MAIN")
  read -r sx sy < <(selection_in "$x" $((y + 60)) $((w / 3)) $((h - 100)))
  if [ -z "$sx" ]; then
    # The tree lost the keyboard: its selection shows in the paler colour.
    read -r sx sy < <("$TESTS/velmo_drop_target" --find-colour E8F0F6 "$x" $((y + 60)) $((w / 3)) $((h - 100)))
  fi
  [ -n "$sx" ] || fail "no item is selected in the tree"
  # A right click gives the tree the keyboard without a left click on the selected item, which
  # would start renaming it; Escape closes the menu.
  click "$sx" "$sy" 3
  wait_menu || fail "the tree's menu did not open"
  close_menu
}

tree_select() {  # tree_select NAME: opens the tree's selected item and selects NAME below it
  tree_refocus
  xdotool key Right
  sleep 1.2
  tree_refocus
  xdotool type --delay 30 "$1"
  sleep 1.2
}

tree_path() {  # tree_path NAME...: from the root, opens each item of the path in the tree in turn
  tree_focus
  local name
  for name in "$@"; do tree_select "$name"; done
}

open_program_editor() {  # open_program_editor DEVICE PROGRAM: the editor window in EDITOR
  UNIT=$1
  list_open "$1" Memory
  tree_select Programs
  open_program_editor_here "$2"
}

open_program_editor_here() {  # open_program_editor_here PROGRAM: from the programs in the list
  list_select "$1"
  set -- "$UNIT" "$1"
  case "$1" in
    K34*) list_menu 5 ;;         # Refresh, Delete, Rename, Save to PC ..., Edit
    *) xdotool key Return ;;     # the default command
  esac
  EDITOR=$(wait_window "^$2 \\[$1\\]" 15) || fail "the program editor of $2 did not open"
  sleep 1
}

check_keygroup_file() {  # check_keygroup_file FILE FAMILY: the file's bytes are the keygroup's
  [ -s "$1" ] || fail "the dropped keygroup file is missing or empty"
  local size head
  size=$(stat -c %s "$1")
  case "$2" in
    k34)
      # The keygroup clipboard file: 405 bytes, the text, the tag "NK34" stored from its low
      # byte, version 1.
      [ "$size" -eq 405 ] || fail "the keygroup file has $size bytes, not 405"
      head=$(head -c 27 "$1" | od -An -c | tr -s ' \n' ' ')
      [ "$head" = " N O R V - S A M P L E R - K E Y G R O U P 4 3 K N 001 \0 " ] ||
        fail "the keygroup file does not start with its text, tag and version: $head"
      ;;
    w26)
      # The unit's own dump as the simulated unit sends it: its keygroup file, which starts
      # with the simulator's tag and holds the keygroup's settings.
      [ "$size" -gt 8 ] && [ "$(head -c 8 "$1")" = "VSIMKGP1" ] ||
        fail "the keygroup file is not the unit's dump: $(od -An -tx1 "$1" | head -n 2)"
      ;;
  esac
}

# ---- Windows on the screen

wait_box() {  # wait_box [SECONDS]: a box of the program (a window titled "Velmo" alone; the
  # search matches the program's class too, which every window of it has)
  local i w
  for i in $(seq 1 $((${1:-10} * 10))); do
    for w in $(xdotool search --onlyvisible --pid "$VELMO_PID" --name '^Velmo$' 2>/dev/null); do
      [ "$(xdotool getwindowname "$w" 2>/dev/null)" = Velmo ] && { echo "$w"; return 0; }
    done
    sleep 0.1
  done
  return 1
}

answer_box() {  # answer_box WINDOW KEY
  xdotool windowactivate --sync "$1" >/dev/null 2>&1
  xdotool key "$2"
  wait_gone "$1" 5 || fail "the box stayed after $2"
  sleep 0.5
}

work_area() {  # "X Y W H" of the screen less what panels keep for themselves
  local area
  area=$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.*= *//p' | tr -d ',' | cut -d' ' -f1-4)
  echo "${area:-0 0 $SCREEN_W $SCREEN_H}"
}

check_on_screen() {  # check_on_screen WINDOW WHAT: the window and its frame lie whole on the
  # screen, off the panels (on the work area)
  local x y w h ax ay aw ah
  read -r x y w h < <(frame_geometry "$1")
  read -r ax ay aw ah < <(work_area)
  if [ "$x" -lt "$ax" ] || [ "$y" -lt "$ay" ] || [ $((x + w)) -gt $((ax + aw)) ] || [ $((y + h)) -gt $((ay + ah)) ]; then
    fail "$2 is not whole on the work area ($ax,$ay ${aw}x$ah): its frame is at $x,$y ${w}x$h"
  fi
}

close_window() {  # close_window WINDOW: as with its close button (the window manager's close)
  xdotool windowactivate --sync "$1" >/dev/null 2>&1
  xdotool key --clearmodifiers alt+F4
  wait_gone "$1" 5 || fail "the window did not close"
  sleep 0.3
}

same_place() {  # same_place "X Y W H" "X Y W H": within the window manager's few pixels
  local a b
  read -r -a a <<<"$1"
  read -r -a b <<<"$2"
  [ "${a[2]}" -eq "${b[2]}" ] && [ "${a[3]}" -eq "${b[3]}" ] &&
    [ "${a[0]}" -ge $((b[0] - 4)) ] && [ "${a[0]}" -le $((b[0] + 4)) ] &&
    [ "${a[1]}" -ge $((b[1] - 4)) ] && [ "${a[1]}" -le $((b[1] + 4)) ]
}

panel_key() {  # panel_key KEY...: keys typed on the window in PANEL (a front panel), as xdotool names them
  xdotool windowactivate --sync "$PANEL" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers "$@"
}

device_command() {  # device_command DEVICE DOWNS: an item of the device's menu in the list
  list_open_root
  # Selected for sure (the units may still be coming up just after the start) before the menu.
  local at
  read -r at < <(list_item "$1")
  [[ "$at" =~ ^[0-9]+\ [0-9]+$ ]] || fail "no item \"$1\" in the list"
  list_menu "$2"
}

list_open_root() {  # the root selected in the tree, so that the list shows the units
  local x y w h
  xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1
  read -r x y w h < <(geometry "$MAIN")
  click $((x + 40)) $((y + h - 60))
  xdotool key Home
  sleep 0.8
}

make_wav() {  # make_wav FILE FRAMES: a 16-bit mono 44100 Hz WAV file of a ramp
  local frames=$2 data=$(($2 * 2))
  le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"; }
  {
    printf 'RIFF'; le32 $((36 + data)); printf 'WAVEfmt '; le32 16
    printf '\x01\x00\x01\x00'; le32 44100; le32 88200; printf '\x02\x00\x10\x00'
    printf 'data'; le32 "$data"
    head -c "$data" /dev/urandom
  } >"$1"
}

start_file_source() {  # start_file_source FILE: another drop target that drags FILE out
  local before
  before=$(xdotool search --onlyvisible --name '^Velmo Drop Target$' 2>/dev/null | tr '\n' ' ')
  "$TESTS/velmo_drop_target" --out "$WORK/out-source" --drag "$1" >>"$WORK/source.log" 2>&1 &
  PIDS+=($!)
  place_source '^Velmo Drop Target$' "$before" "file source"
}

place_source() {  # place_source TITLE BEFORE WHAT: the window titled TITLE (a pattern) that is
  # not among the windows BEFORE, in SOURCE, sized and placed where the sources go
  local i w
  SOURCE=
  for i in $(seq 1 50); do
    for w in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
      [[ " $2 " == *" $w "* ]] || SOURCE=$w
    done
    [ -n "$SOURCE" ] && break
    sleep 0.1
  done
  [ -n "$SOURCE" ] || fail "the $3 did not appear"
  xdotool windowsize "$SOURCE" 300 160 windowmove "$SOURCE" 960 760
  sleep 0.5
}

start_drag_source() {  # start_drag_source TYPE FILE [TYPE FILE ...]: a program that drags those
  # bytes as those types (each FILE holds a payload as another program writes it); its window in
  # SOURCE, placed where the file source goes. drag_result answers what the target said.
  local before args=()
  before=$(xdotool search --onlyvisible --name '^Velmo Drag Source$' 2>/dev/null | tr '\n' ' ')
  while [ $# -ge 2 ]; do
    args+=(--payload "$1" "$2")
    shift 2
  done
  "$TESTS/velmo_drag_source" --out "$WORK/drags.txt" "${args[@]}" >>"$WORK/source.log" 2>&1 &
  PIDS+=($!)
  place_source '^Velmo Drag Source$' "$before" "drag source"
}

open_memory_in_tree() {  # open_memory_in_tree UNIT: the unit's memory chosen in the list, then
  # opened in the tree with the keyboard (which sets none of the nodes' own open state: only the
  # tree knows the branch is open); its row's top in memory_y, the main window's left in mx
  list_open "$1" Memory
  read -r _ memory_y < <(tree_selection)
  [[ "$memory_y" =~ ^[0-9]+$ ]] || fail "the memory node is not selected in the tree"
  tree_refocus
  xdotool key Right
  sleep 1
  read -r mx _ _ _ < <(geometry "$MAIN")
}

drag_result() {  # drag_result N: what the target answered to the source's Nth drag ("copy",
  # "move", "link" or "none"), once the drag has ended
  local i
  for i in $(seq 1 50); do
    [ -f "$WORK/drags.txt" ] && [ "$(grep -c '^drag ' "$WORK/drags.txt")" -ge "$1" ] && break
    sleep 0.1
  done
  sed -n "${1}s/^drag //p" "$WORK/drags.txt" 2>/dev/null
}

source_centre() {
  local x y w h
  read -r x y w h < <(geometry "$SOURCE")
  echo "$((x + w / 2)) $((y + h / 2))"
}

tree_selection() {  # "x y" of the item selected in the tree
  local x y w h
  read -r x y w h < <(geometry "$MAIN")
  selection_in "$x" $((y + 60)) $((w / 3)) $((h - 100))
}

in_list() {  # in_list NAME: whether the list shows an item of that name
  local x y w h
  list_select "$1"
  read -r x y w h < <(geometry "$MAIN")
  selection_in $((x + w / 3)) $((y + 60)) $((w * 2 / 3)) $((h - 100)) >/dev/null
}

wait_in_list() {  # wait_in_list NAME: whether the list shows an item of that name within 5 tries a
  # second apart (a transfer's refresh of the list comes a little after the transfer)
  local i
  for i in 1 2 3 4 5; do
    in_list "$1" && return 0
    sleep 1
  done
  return 1
}

# ---- Menus

shown_menu() {  # "X Y W H" of the program's menu on the screen; status 1 while none shows
  local w geo
  # A menu is a window of the program's own, straight on the root (no window-manager frame).
  for w in $(xwininfo -root -children | awk '/\("velmo" "Velmo"\)/{print $1}'); do
    xwininfo -id "$w" | grep -q 'IsViewable' || continue
    read -r geo < <(geometry "$w")
    set -- $geo
    if [ "$3" -gt 20 ] && [ "$4" -gt 20 ]; then
      echo "$geo"
      return 0
    fi
  done
  return 1
}

wait_menu() {  # wait_menu: until a menu shows (status 1 when none came within 5 s)
  local i
  for i in $(seq 1 50); do
    shown_menu >/dev/null && return 0
    sleep 0.1
  done
  return 1
}

close_menu() {  # Escape, then until no menu shows
  local i
  xdotool key Escape
  for i in $(seq 1 50); do
    shown_menu >/dev/null || return 0
    sleep 0.1
  done
  fail "the menu did not close"
}

menu_shot() {  # menu_shot PNG: opens the selection's menu, keeps a picture of it, closes it
  xdotool key Menu
  wait_menu || fail "the item's menu did not open"
  local geo i
  sleep 0.3  # drawn whole
  # Read again when a window of the program seen as the menu went meanwhile (a tooltip).
  for i in 1 2 3; do
    read -r geo < <(shown_menu) && "$TESTS/velmo_drop_target" --grab "$1" $geo && break
    [ "$i" -eq 3 ] && fail "no picture of the menu could be taken (menu at ${geo:-none})"
    sleep 0.3
  done
  close_menu
}

same_picture() {  # same_picture A B: whether two pictures hold the same pixels
  cmp -s "$1" "$2"
}

# ---- The session manager

start_xsm() {  # an X session manager of this session (xsm), whose address the program started
  # next gets; its window in XSM. A case that needs it first checks `command -v xsm`.
  rm -f "$WORK/sm.txt"
  # The session's one program writes the manager's address where it is read.
  echo "sh -c 'echo \"\$SESSION_MANAGER\" >$WORK/sm.txt'" >"$HOME/.xsmstartup"
  xsm </dev/null >"$WORK/xsm.log" 2>&1 &
  PIDS+=($!)
  local i
  for i in $(seq 1 100); do
    [ -s "$WORK/sm.txt" ] && break
    sleep 0.1
  done
  [ -s "$WORK/sm.txt" ] || fail "the session manager did not start: $(cat "$WORK/xsm.log")"
  export SESSION_MANAGER
  SESSION_MANAGER=$(cat "$WORK/sm.txt")
  XSM=$(wait_window '^xsm' 10) || fail "the session manager's window did not appear"
}

end_session() {  # the session manager's "Shutdown", then "Immediately" in its menu
  xdotool windowactivate --sync "$XSM" >/dev/null 2>&1
  xdotool windowmove "$XSM" 20 880
  sleep 0.5
  local x y w h i before menu=
  viewable() {
    local v
    for v in $(xwininfo -root -children | awk '/^ +0x/{print $1}'); do
      xwininfo -id "$v" | grep -q IsViewable && echo "$v"
    done
  }
  read -r x y w h < <(geometry "$XSM")
  before=" $(viewable | tr '\n' ' ') "
  xdotool mousemove $((x + w * 3 / 4)) $((y + h * 3 / 4)) mousedown 1
  for i in $(seq 1 20); do
    sleep 0.1
    # The menu is the manager's (its windows' ids share their high bits): the program's own
    # windows come and go meanwhile (the busy popup).
    for w in $(viewable); do
      [[ "$before" == *" $w "* ]] || [ $((w >> 21)) -ne $((XSM >> 21)) ] || menu=$w
    done
    [ -n "$menu" ] && break
  done
  if [ -z "$menu" ]; then
    xdotool mouseup 1
    fail "the session manager's Shutdown menu did not open"
  fi
  read -r x y w h < <(geometry "$menu")
  xdotool mousemove $((x + w / 2)) $((y + h * 3 / 4))  # its second item
  sleep 0.3
  xdotool mouseup 1
}

ended_by_session() {  # ended_by_session SECONDS: the program ends within SECONDS of the session's
  # end, normally, its window's place stored in a whole profile with nothing hidden beside it
  local i rc=0 config="$XDG_CONFIG_HOME/Velmo"
  for i in $(seq 1 $(($1 * 10))); do
    running "$VELMO_PID" || break
    sleep 0.1
  done
  running "$VELMO_PID" && fail "the program went on after the session ended"
  wait "$VELMO_PID" || rc=$?
  VELMO_PID=
  [ "$rc" -eq 0 ] || fail "the program ended with status $rc at the session's end"
  grep -q '^mainfrm=swp ' "$config/Velmo.ini" || fail "the session's end did not store the window's place"
  local hidden
  hidden=$(ls -A "$config" | grep '^\.')
  [ -z "$hidden" ] || fail "the session's end left hidden files beside the profile: $hidden"
}
