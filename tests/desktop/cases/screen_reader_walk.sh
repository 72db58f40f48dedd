# A screen reader walks every part of an editor window over the desktop's accessibility bus,
# asking each part for its children by index, also past the last one (as it does with a count it
# read before a scroll bar went away): the program answers nothing there and runs on.
py=/usr/bin/python3
[ -x "$py" ] || py=$(command -v python3)
launcher=/usr/libexec/at-spi-bus-launcher
if ! command -v dbus-daemon >/dev/null || [ ! -x "$launcher" ] || ! "$py" -c 'import pyatspi' 2>/dev/null; then
  echo "SKIP: the accessibility bus (dbus-daemon, at-spi2-core, python3-pyatspi) is not installed"
  return 0
fi
# A session bus and an accessibility bus of this session's own.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
dbus-daemon --session --nofork --address="$DBUS_SESSION_BUS_ADDRESS" >"$WORK/dbus.log" 2>&1 &
PIDS+=($!)
for i in $(seq 1 100); do [ -S "$XDG_RUNTIME_DIR/bus" ] && break; sleep 0.1; done
"$launcher" --launch-immediately >"$WORK/atspi.log" 2>&1 &
PIDS+=($!)
for i in $(seq 1 100); do xprop -root AT_SPI_BUS 2>/dev/null | grep -q unix: && break; sleep 0.1; done
xprop -root AT_SPI_BUS 2>/dev/null | grep -q unix: || fail "the accessibility bus did not start: $(tail -n 3 "$WORK/atspi.log")"
unset NO_AT_BRIDGE
export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

start_sim k34
start_velmo
device_command "K34 Simulator" 2  # Show Front Panel ...
wait_window '^K34 Simulator$' 10 >/dev/null || fail "the front panel did not open"
sleep 1

cat >"$WORK/walk.py" <<'EOF'
import sys, pyatspi
from gi.repository import Atspi
Atspi.set_timeout(5000, 10000)
app = next((a for a in pyatspi.Registry.getDesktop(0) if a is not None and a.name == "Velmo"), None)
if app is None:
    sys.exit("the program is not on the accessibility bus")
window = next((w for w in app if w is not None and w.name == sys.argv[1]), None)
if window is None:
    sys.exit("no window " + sys.argv[1] + " on the accessibility bus")
parts = past = 0
def walk(o):
    global parts, past
    parts += 1
    n = o.childCount
    for i in (n, n + 1, n + 100):
        past += 1
        try:
            if o.getChildAtIndex(i) is not None:
                sys.exit("a part answered a child at %d of %d" % (i, n))
        except Exception as e:  # the program no longer answers
            sys.exit("a part of %d children, asked for the ones past its end: %s" % (n, e))
    for i in range(n):
        walk(o.getChildAtIndex(i))
walk(window)
print(parts, "parts,", past, "children asked past the end")
EOF
out=$("$py" "$WORK/walk.py" "K34 Simulator" 2>&1) || fail "the walk of the front panel failed: $out"
sleep 0.5
running "$VELMO_PID" || fail "the program ended while a screen reader walked its front panel ($out)"
echo "$out"
stop_velmo
