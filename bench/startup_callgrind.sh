#!/usr/bin/env bash
# Counts the instructions (callgrind) from the start of the program to its first idle pass after
# the main window's first paint, against the bare window that shows one line of text, run by
# run in turn (A B A B): the figure of bench/startup.sh where wall time scatters. Both processes
# are started as bench/startup.sh starts them (VELMO_STARTUP_MARK=idle, offscreen, "Run demos"
# on); callgrind's counts are added up to the moment the start-up mark is printed.
#   bench/startup_callgrind.sh [build folder] [runs]
set -euo pipefail
build=${1:-build}
runs=${2:-2}
velmo=$build/bin/velmo
bare=$build/bench/startup_bare_window
for exe in "$velmo" "$bare"; do
  [ -x "$exe" ] || { echo "missing $exe (build the targets velmo and startup_bare_window)" >&2; exit 2; }
done
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 2; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/config XDG_CACHE_HOME=$tmp/home/cache XDG_DATA_HOME=$tmp/home/data
export XDG_RUNTIME_DIR=$tmp/run QT_QPA_PLATFORM=offscreen VELMO_STARTUP_MARK=idle
export VELMO_PROMPT_TRANSCRIPT=$tmp/prompts.txt
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

# Instructions to the start-up mark of one run. Callgrind writes its counts when the process
# first calls fprintf: the mark is the first line both programs write with it (the toolkit's
# warnings go out another way).
one() {
  rm -rf "$HOME" "$tmp"/cg.*
  mkdir -p "$XDG_CONFIG_HOME/Velmo"
  printf '[options]\nRun demos=1\n' >"$XDG_CONFIG_HOME/Velmo/Velmo.ini"
  valgrind --tool=callgrind --dump-before=fprintf --callgrind-out-file="$tmp/cg.%p" "$1" >/dev/null 2>"$tmp/err" || true
  grep -q '^startup-mark ' "$tmp/err" || { echo "no start-up mark from $1" >&2; cat "$tmp/err" >&2; exit 1; }
  local dump
  dump=$(ls "$tmp"/cg.*.1 2>/dev/null | head -1)
  [ -n "$dump" ] || { echo "no count from $1" >&2; exit 1; }
  awk '/^(summary|totals):/ {print $2; exit}' "$dump"
}

: >"$tmp/a"
: >"$tmp/b"
for _ in $(seq "$runs"); do
  one "$velmo" >>"$tmp/a"
  one "$bare" >>"$tmp/b"
done
echo "$runs runs each, offscreen, instructions to the first idle after the first paint"
paste "$tmp/a" "$tmp/b" | awk '{printf "velmo %d  bare window with a line of text %d  ratio %.3f\n", $1, $2, $1 / $2}'
