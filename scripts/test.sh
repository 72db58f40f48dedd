#!/usr/bin/env bash
# Builds Velmo and runs every test: the GoogleTest suites through CTest, headless, then each
# fuzz target for a bounded time under AddressSanitizer and UBSan; a source that does not match
# .clang-format fails the run too (scripts/format.sh rewrites it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh"
status=0
# Checked first, reported last, so a format slip never hides a test result.
format_status=0
bash "$root/scripts/format.sh" --check || format_status=1
build="${VELMO_BUILD_DIR:-$root/build}"
export QT_QPA_PLATFORM=offscreen
(cd "$build" && ctest --output-on-failure --parallel "${VELMO_JOBS:-$(nproc)}" --timeout 300) || status=1

if command -v clang++ >/dev/null 2>&1; then
  fuzz="${VELMO_FUZZ_DIR:-$root/build-fuzz}"
  if [ ! -f "$fuzz/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMO_FUZZ=ON
  fi
  cmake --build "$fuzz" --parallel "${VELMO_JOBS:-$(nproc)}" --target fuzzers
  secs="${VELMO_FUZZ_SECONDS:-10}"
  shopt -s nullglob
  for f in "$fuzz"/fuzz/fuzz_*; do
    [ -x "$f" ] || continue
    name=$(basename "$f")
    corpus="$fuzz/corpus/$name"
    mkdir -p "$corpus"
    seeds="$root/tests/fuzz/seeds/${name#fuzz_}"
    [ -d "$seeds" ] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
    echo "fuzz: $name for ${secs}s"
    if ! "$f" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 "$corpus" > "$fuzz/$name.log" 2>&1; then
      tail -n 60 "$fuzz/$name.log"
      echo "fuzz: $name FAILED"
      status=1
    fi
  done
else
  echo "fuzz: clang++ not found, fuzz targets skipped"
fi
[ $format_status -eq 0 ] || { echo "format: some sources do not match .clang-format"; status=1; }
exit $status
