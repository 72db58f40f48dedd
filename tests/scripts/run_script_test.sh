#!/usr/bin/env bash
# run.sh builds the program, its plug-ins and themes and the two unit simulators only (never the
# test suites), then starts the program with the arguments it was given.
set -euo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/stub" "$work/build/bin"
touch "$work/build/build.ninja"
cat > "$work/stub/cmake" <<'STUB'
#!/usr/bin/env bash
echo "cmake $*" >> "$STUB_LOG"
STUB
cat > "$work/build/bin/velmo" <<'STUB'
#!/usr/bin/env bash
echo "velmo $*" >> "$STUB_LOG"
STUB
chmod +x "$work/stub/cmake" "$work/build/bin/velmo"
export STUB_LOG="$work/log" VELMO_BUILD_DIR="$work/build" PATH="$work/stub:$PATH"
bash "$root/scripts/run.sh" --demo
log=$(cat "$work/log")
echo "$log"
build_line=$(grep '^cmake --build' "$work/log")
for t in velmo W26 K34Device velmo_themes fake_w26_simulator fake_k34_simulator; do
  [[ " $build_line " == *" --target $t "* ]] || { echo "FAIL: $t is not built"; exit 1; }
done
[ "$(grep -o -- '--target' <<< "$build_line" | wc -l)" -eq 6 ] || { echo "FAIL: more than the program is built"; exit 1; }
grep -qx 'velmo --demo' "$work/log" || { echo "FAIL: the program was not started"; exit 1; }
# The test command still builds everything.
: > "$work/log"
VELMO_BUILD_TARGETS= bash "$root/scripts/build.sh"
! grep -q -- '--target' "$work/log" || { echo "FAIL: build.sh alone must build everything"; exit 1; }
