#!/usr/bin/env bash
# Builds Velmo and starts it. With no sampler attached, the demo units stand in.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh"
exec "${VELMO_BUILD_DIR:-$root/build}/bin/velmo" "$@"
