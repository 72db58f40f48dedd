#!/usr/bin/env bash
# Times the program from its start to the first idle pass of its event loop after the main
# window's first paint, against a bare Qt main window started and ended the same way, run by
# run in turn (A B A B). Each process writes the wall clock at that moment
# (VELMO_STARTUP_MARK=idle) and ends; the program first goes on to the idle pass after its tree
# was painted with the units, writes that moment too, and ends there (before the editors'
# warm-ups, which a program ended at once does not make). Every run starts with the option
# "Run demos" on, so the two demo units stand in as on a first start. The start is taken
# without forking ($EPOCHREALTIME), and so is the end, once the process has exited (the
# program's exit, which writes its settings, included).
# Prints min / median / max of each, and of the run-by-run ratio.
#   bench/startup.sh [build folder] [runs] [platform: offscreen (default) or xcb, on $DISPLAY]
set -euo pipefail
build=${1:-build}
runs=${2:-21}
platform=${3:-offscreen}
velmo=$build/bin/velmo
bare=$build/bench/startup_bare_window
for exe in "$velmo" "$bare"; do
  [ -x "$exe" ] || { echo "missing $exe (build the targets velmo and startup_bare_window)" >&2; exit 2; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/config XDG_CACHE_HOME=$tmp/home/cache XDG_DATA_HOME=$tmp/home/data
export XDG_RUNTIME_DIR=$tmp/run QT_QPA_PLATFORM=$platform VELMO_STARTUP_MARK=idle
export VELMO_PROMPT_TRANSCRIPT=$tmp/prompts.txt
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

now_us() { local t=$EPOCHREALTIME; echo "${t/[.,]/}"; }
fresh_home() {
  rm -rf "$HOME"
  mkdir -p "$XDG_CONFIG_HOME/Velmo"
  printf '[options]\nRun demos=1\n' >"$XDG_CONFIG_HOME/Velmo/Velmo.ini"
}

# "microseconds to the first idle, to the units, to the exit" of one run.
one() {
  local start end mark units
  fresh_home
  start=$(now_us)
  "$@" >/dev/null 2>"$tmp/err" || true
  end=$(now_us)
  mark=$(awk '$1 == "startup-mark" {print $2; exit}' "$tmp/err")
  units=$(awk '$1 == "startup-units" {print $2; exit}' "$tmp/err")
  [ -n "$mark" ] || { echo "no start-up mark from $1" >&2; cat "$tmp/err" >&2; exit 1; }
  [ -n "$units" ] || units=$mark
  echo "$((mark - start)) $((units - start)) $((end - start))"
}

one "$velmo" >/dev/null
one "$bare" >/dev/null
: >"$tmp/a"
: >"$tmp/b"
for _ in $(seq "$runs"); do
  one "$velmo" >>"$tmp/a"
  one "$bare" >>"$tmp/b"
done
paste "$tmp/a" "$tmp/b" | awk '{printf "%.4f %.4f %.4f\n", $1 / $4, $2 / $5, $3 / $6}' >"$tmp/r"
# min / median / max of one column, scaled (1000 for milliseconds, 1 for ratios).
spread() {
  cut -d' ' -f"$2" "$1" | sort -g | awk -v s="$3" '{v[NR] = $1 / s} END {printf "%.2f / %.2f / %.2f", v[1], v[int((NR + 1) / 2)], v[NR]}'
}
if [ -s "$tmp/prompts.txt" ]; then
  echo "note: the program showed boxes:" >&2
  sort -u "$tmp/prompts.txt" >&2
fi
echo "$runs runs each, $platform, min / median / max"
echo "velmo to first idle after first paint (ms)   $(spread "$tmp/a" 1 1000)"
echo "velmo to its units in the tree (ms)          $(spread "$tmp/a" 2 1000)"
echo "bare Qt window to first idle (ms)            $(spread "$tmp/b" 1 1000)"
echo "ratio to first idle (run by run)             $(spread "$tmp/r" 1 1)"
echo "ratio to the units (run by run)              $(spread "$tmp/r" 2 1)"
echo "velmo whole process, start to exit (ms)      $(spread "$tmp/a" 3 1000)"
echo "bare Qt window whole process (ms)            $(spread "$tmp/b" 3 1000)"
echo "ratio of the whole processes (run by run)    $(spread "$tmp/r" 3 1)"
