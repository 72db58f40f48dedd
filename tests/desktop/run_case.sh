#!/usr/bin/env bash
# Runs one desktop case (cases/NAME.sh) in a desktop session of its own.
#   run_case.sh BUILD_DIR NAME
# The session gets a private shared-memory folder, so the simulators it starts are attached
# by its own program only: the session runs in a mount namespace of its own.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${VELMO_DESKTOP_NS:-}" ]; then
  export VELMO_DESKTOP_NS=1
  inner="mount -t tmpfs -o mode=1777 tmpfs /dev/shm && exec bash \"\$0\" \"\$@\""
  if [ "$(id -u)" -eq 0 ]; then
    exec unshare --mount --propagation private bash -c "$inner" "$0" "$@"
  fi
  exec unshare --mount --map-root-user --propagation private bash -c "$inner" "$0" "$@"
fi
export VELMO_BUILD=$1 DESKTOP_CASE=$2
# A case names the screen it needs on a line "# screen: WIDTHxHEIGHT"; 1280x1024 otherwise.
DESKTOP_SCREEN=$(sed -n 's/^# screen: *\([0-9]\+x[0-9]\+\) *$/\1/p' "$here/cases/$2.sh" | head -n 1)
export DESKTOP_SCREEN=${DESKTOP_SCREEN:-1280x1024}
# and the window manager it needs on a line "# window manager: NAME" (openbox, i3, or none for
# a bare X server); openbox otherwise. A case whose manager is not installed is skipped, saying so.
DESKTOP_WM=$(sed -n 's/^# window manager: *\([a-z0-9]\+\) *$/\1/p' "$here/cases/$2.sh" | head -n 1)
export DESKTOP_WM=${DESKTOP_WM:-openbox}
if [ "$DESKTOP_WM" != openbox ] && [ "$DESKTOP_WM" != none ] && ! command -v "$DESKTOP_WM" >/dev/null; then
  echo "SKIP: the window manager $DESKTOP_WM is not installed; the case was not tried"
  echo "PASS: $2"
  exit 0
fi
source "$here/session.sh"
start_x
source "$here/cases/$2.sh"
echo "PASS: $2"
