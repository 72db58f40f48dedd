# A panel along the bottom of the screen (the window manager keeps 60 pixels there): the
# windows that open near that edge open above it, the editor list at its own first place and
# the editors over a maximised main window alike.
rc=/etc/xdg/openbox/rc.xml
[ -f "$rc" ] || fail "the window manager's configuration $rc is missing"
mkdir -p "$XDG_CONFIG_HOME/openbox"
sed 's#<bottom>0</bottom>#<bottom>60</bottom>#' "$rc" >"$XDG_CONFIG_HOME/openbox/rc.xml"
openbox --reconfigure
for i in $(seq 1 50); do
  read -r _ _ _ ah < <(work_area)
  [ "$ah" -eq $((SCREEN_H - 60)) ] && break
  sleep 0.1
done
[ "$ah" -eq $((SCREEN_H - 60)) ] || fail "the window manager did not keep the panel's room: work area $(work_area)"
placement() { printf 'swp %08d%08d%08d%08d%08d%08d%08d%08d%08d%08d' "$@"; }
mkdir -p "$XDG_CONFIG_HOME/Velmo"
printf '[velmo]\nversion=200\nmainfrm=%s\n' "$(placement 3 -1 -1 -1 -1 0 100 100 900 700)" \
  >"$XDG_CONFIG_HOME/Velmo/Velmo.ini"
start_sim w26
start_velmo
sleep 0.5
LIST=$(wait_window '^Editors $' 10) || fail "the editor list did not appear"
check_on_screen "$LIST" "the editor list"
check_on_screen "$MAIN" "the main window"
open_program_editor "W26 Simulator" "Grand Piano"
sleep 0.5
screenshot opened
check_on_screen "$EDITOR" "the program editor"
