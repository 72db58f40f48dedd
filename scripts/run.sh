#!/usr/bin/env bash
# Builds Velmo (the program, its device plug-ins and its themes, not the tests) and starts it.
# With no sampler attached, the demo units stand in.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
VELMO_BUILD_TARGETS="velmo W26 K34Device velmo_themes" bash "$root/scripts/build.sh"
exec "${VELMO_BUILD_DIR:-$root/build}/bin/velmo" "$@"
