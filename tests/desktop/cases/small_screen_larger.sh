# screen: 1152x864
# A small screen on a desktop that draws every program larger (here half as large again, as a
# desktop set to show text at 150% does): at the first start the main window lies whole on the
# screen, its status bar in sight, and so does an editor (which scrolls what does not fit).
export QT_SCALE_FACTOR=1.5
start_sim w26
start_velmo
sleep 1
check_on_screen "$MAIN" "the main window"
open_program_editor "W26 Simulator" "Grand Piano"
check_on_screen "$EDITOR" "the program editor"
