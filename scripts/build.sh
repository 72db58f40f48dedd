#!/usr/bin/env bash
# Configures and builds Velmo into build/ (the tree is laid out like an installation: build/bin).
# VELMO_JOBS caps the parallel jobs (default: every core).
# VELMO_BUILD_TARGETS names the targets to build (blank-separated); unset, everything is built,
# the test suites and benchmarks included.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
build="${VELMO_BUILD_DIR:-$root/build}"
type="${VELMO_BUILD_TYPE:-RelWithDebInfo}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@"
fi
targets=()
for t in ${VELMO_BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build" --parallel "${VELMO_JOBS:-$(nproc)}" "${targets[@]}"
