#!/usr/bin/env bash
# Times the program from its start to the first pass of its event loop (its first idle: the
# main window is shown, and VELMO_QUIT_AFTER_MS=0 ends it there) against a bare Qt main window
# started and ended the same way, headless, run by run in turn. Each process writes the wall
# clock at that moment (VELMO_STARTUP_MARK); the start is taken without forking
# ($EPOCHREALTIME). Prints the medians of both, of whole runs to the exit as well, and the
# median of the run-by-run ratios. The machine may be shared: compare medians of many runs.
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
export XDG_RUNTIME_DIR=$tmp/run QT_QPA_PLATFORM=offscreen VELMO_QUIT_AFTER_MS=0 VELMO_STARTUP_MARK=1
export VELMO_PROMPT_TRANSCRIPT=$tmp/prompts.txt
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

now_us() { local t=$EPOCHREALTIME; echo "${t/[.,]/}"; }

# "microseconds to the mark, microseconds to the exit" of one run.
one() {
  local start end mark
  start=$(now_us)
  "$@" >/dev/null 2>"$tmp/err" || true
  end=$(now_us)
  mark=$(awk '$1 == "startup-mark" {print $2; exit}' "$tmp/err")
  [ -n "$mark" ] || mark=$end
  echo "$((mark - start)) $((end - start))"
}
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

one "$velmo" >/dev/null
one "$bare" >/dev/null
: >"$tmp/a"
: >"$tmp/b"
for _ in $(seq "$runs"); do
  one "$velmo" >>"$tmp/a"
  one "$bare" >>"$tmp/b"
done
paste "$tmp/a" "$tmp/b" | awk '{printf "%.4f %.4f\n", $1 / $3, $2 / $4}' >"$tmp/r"
ms() { awk -v v="$1" 'BEGIN {printf "%.1f", v / 1000}'; }
if [ -s "$tmp/prompts.txt" ]; then
  echo "note: the program showed boxes:" >&2
  sort -u "$tmp/prompts.txt" >&2
fi
echo "median of $runs runs       to first idle   to exit"
echo "velmo                      $(ms "$(cut -d' ' -f1 "$tmp/a" | median)") ms        $(ms "$(cut -d' ' -f2 "$tmp/a" | median)") ms"
echo "bare Qt window             $(ms "$(cut -d' ' -f1 "$tmp/b" | median)") ms        $(ms "$(cut -d' ' -f2 "$tmp/b" | median)") ms"
echo "ratio (run by run)         $(cut -d' ' -f1 "$tmp/r" | median)          $(cut -d' ' -f2 "$tmp/r" | median)"
