#!/usr/bin/env bash
# Times the program from its start to its main window shown (it ends itself as soon as its
# event loop runs: VELMO_QUIT_AFTER_MS=0) against a bare Qt main window started and ended the
# same way, headless, and prints both medians and their ratio.
#   bench/startup.sh [build folder] [runs]
set -euo pipefail
build=${1:-build}
runs=${2:-21}
velmo=$build/bin/velmo
bare=$build/bench/startup_bare_window
for exe in "$velmo" "$bare"; do
  [ -x "$exe" ] || { echo "missing $exe (build the targets velmo and startup_bare_window)" >&2; exit 2; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME=$tmp XDG_CONFIG_HOME=$tmp/config XDG_CACHE_HOME=$tmp/cache XDG_DATA_HOME=$tmp/data
export XDG_RUNTIME_DIR=$tmp/run QT_QPA_PLATFORM=offscreen VELMO_QUIT_AFTER_MS=0
export VELMO_PROMPT_TRANSCRIPT=$tmp/prompts.txt
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

# Microseconds of one whole run.
one() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

one "$velmo" >/dev/null
one "$bare" >/dev/null
: >"$tmp/a"
: >"$tmp/b"
: >"$tmp/r"
for _ in $(seq "$runs"); do
  a=$(one "$velmo")
  b=$(one "$bare")
  echo "$a" >>"$tmp/a"
  echo "$b" >>"$tmp/b"
  awk -v a="$a" -v b="$b" 'BEGIN {printf "%.4f\n", a / b}' >>"$tmp/r"
done
ma=$(median <"$tmp/a")
mb=$(median <"$tmp/b")
mr=$(median <"$tmp/r")
if [ -s "$tmp/prompts.txt" ]; then
  echo "note: the program showed boxes:" >&2
  sort -u "$tmp/prompts.txt" >&2
fi
printf 'velmo start to window: median %.1f ms\n' "$(awk -v v="$ma" 'BEGIN {print v / 1000}')"
printf 'bare Qt window:        median %.1f ms\n' "$(awk -v v="$mb" 'BEGIN {print v / 1000}')"
printf 'ratio (paired median): %s\n' "$mr"
