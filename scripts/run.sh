#!/usr/bin/env bash
# Builds Velmo (the program, its device plug-ins and its themes, and the two unit simulators,
# not the tests) and starts it.
# On the first start with no sampler attached, the demo units stand in.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
VELMO_BUILD_TARGETS="velmo W26 K34Device velmo_themes fake_w26_simulator fake_k34_simulator" bash "$root/scripts/build.sh"
exec "${VELMO_BUILD_DIR:-$root/build}/bin/velmo" "$@"
