#!/usr/bin/env bash
# Builds Velmo and runs every test in one clang build under AddressSanitizer and UBSan
# (build-san/, one compile of the sources for the program, the plug-ins, the test suites and
# the fuzz targets): the GoogleTest suites through CTest, headless, then each fuzz target for a
# bounded time (VELMO_FUZZ_SECONDS, default 10), then a coverage replay of their corpora that
# fails naming any reader of outside bytes no target reached (scripts/fuzz_reach.sh). A memory
# fault, a leak or undefined behaviour fails the test it happens in, and anything a test leaves
# in the temporary folder fails the run. A source that does not match .clang-format fails the
# run too (scripts/format.sh rewrites it). scripts/run.sh keeps the plain build (build/) for users.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
jobs="${VELMO_JOBS:-$(nproc)}"
status=0
# Checked first, reported last, so a format slip never hides a test result.
format_status=0
bash "$root/scripts/format.sh" --check || format_status=1

if command -v clang++ >/dev/null 2>&1; then
  build="${VELMO_SAN_DIR:-$root/build-san}"
  if [ ! -f "$build/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMO_SANITIZE=ON
  fi
  cmake --build "$build" --parallel "$jobs"
  sanitized=1
else
  echo "test: clang++ not found, the suites run unsanitized and the fuzz targets are skipped"
  bash "$root/scripts/build.sh"
  build="${VELMO_BUILD_DIR:-$root/build}"
  sanitized=0
fi

export QT_QPA_PLATFORM=offscreen
# Every report ends its process with an error; leaks in the libraries below us are
# suppressed by name only (see the file).
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# LeakSanitizer's own tracer now and then crashes on a loaded machine after a case has passed
# ("LeakSanitizer has encountered a fatal error", no leak reported): when that is every failure
# of the run, those cases run once more and their second run decides. Any other failure stands.
sanitizer_only_failures() {
  awk '
    /^[0-9]+\/[0-9]+ Testing: / { name = $3; tracer = 0; passed = 0; leak = 0 }
    /LeakSanitizer has encountered a fatal error/ { tracer = 1 }
    /detected memory leaks/ { leak = 1 }
    /^\[  PASSED  \]/ { passed = 1 }
    /^Test Failed\./ { failed++; if (tracer && passed && !leak) forgiven++ }
    END { exit !(failed > 0 && failed == forgiven) }
  ' "$build/Testing/Temporary/LastTest.log"
}
# The suites run with a temporary folder of their own: whatever a test leaves there (a home that
# was not removed, a scratch file) fails the run by name.
test_tmp=$(mktemp -d)
if ! (cd "$build" && TMPDIR=$test_tmp ctest --output-on-failure --parallel "$jobs" --timeout 300); then
  if sanitizer_only_failures; then
    echo "test: the only failures were LeakSanitizer's tracer crashing after passing cases; running them once more"
    (cd "$build" && TMPDIR=$test_tmp ctest --output-on-failure --rerun-failed --timeout 300) || status=1
  else
    status=1
  fi
fi
left=$(cd "$test_tmp" && ls -A)
if [ -n "$left" ]; then
  echo "test: the tests left in the temporary folder:" $left
  status=1
fi
rm -rf "$test_tmp"

if [ "$sanitized" -eq 1 ]; then
  secs="${VELMO_FUZZ_SECONDS:-10}"
  shopt -s nullglob
  for f in "$build"/fuzz/fuzz_*; do
    [ -x "$f" ] || continue
    name=$(basename "$f")
    corpus="$build/corpus/$name"
    mkdir -p "$corpus"
    seeds="$root/tests/fuzz/seeds/${name#fuzz_}"
    [ -d "$seeds" ] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
    echo "fuzz: $name for ${secs}s"
    if ! "$f" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 "$corpus" > "$build/$name.log" 2>&1; then
      tail -n 60 "$build/$name.log"
      echo "fuzz: $name FAILED"
      status=1
    fi
  done
  # Last, the reach: every target's corpus replayed once with coverage; a reader of outside
  # bytes that no target reached fails the run by name (tests/fuzz/readers.txt).
  VELMO_JOBS="$jobs" bash "$root/scripts/fuzz_reach.sh" "$build" || status=1
fi
[ $format_status -eq 0 ] || { echo "format: some sources do not match .clang-format"; status=1; }
exit $status
