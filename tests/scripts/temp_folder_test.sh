#!/usr/bin/env bash
# A test suite's process and the benches' processes leave nothing in the temporary folder and
# write nothing into the home folder they were started with (the user's settings): each makes
# a home of its own there and removes it at its end.
#   temp_folder_test.sh BUILD-FOLDER
set -uo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch/tmp HOME=$scratch/home QT_QPA_PLATFORM=offscreen
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_RUNTIME_DIR
mkdir -p "$TMPDIR" "$HOME"
status=0

# Runs one process, then names what it left in either folder (and clears it for the next).
check() {
  local what=$1 left
  shift
  if ! "$@" >"$scratch/out" 2>&1; then
    echo "FAIL: $what ended with an error:"
    tail -n 30 "$scratch/out"
    status=1
  fi
  for dir in "$TMPDIR" "$HOME"; do
    left=$(cd "$dir" && ls -A)
    if [ -n "$left" ]; then
      echo "FAIL: $what left in $dir:" $left
      status=1
      find "$dir" -mindepth 1 -delete
    fi
  done
}

check "a test suite" "$build/tests/app_tests" --gtest_filter='MainFrame.OptionsApplyLive'
check "the editor bench" "$build/bench/editor_bench_w26" --once-open CW26SampleEditorFrame
if [ -x "$build/bench/transfer_bench" ]; then
  check "the transfer bench" "$build/bench/transfer_bench" --benchmark_filter='BM_SaveDiskFiles/round:0/'
else
  echo "note: no transfer bench in $build (Google Benchmark missing), not checked"
fi
[ $status -eq 0 ] && echo "PASS: temp_folder"
exit $status
