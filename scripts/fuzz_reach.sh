#!/usr/bin/env bash
# Replays every fuzz target's corpus (its checked-in seeds and what the fuzzing of this build
# found) once, with the sanitized build's coverage hooks, and checks that every function that
# reads bytes from outside the program was reached by some target.
#
#   scripts/fuzz_reach.sh BUILD_DIR [READERS_FILE]
#
# READERS_FILE (default tests/fuzz/readers.txt) names the reading functions, one a line:
#   NAME                     must be reached
#   NAME | unreached: WHY    known not to be reached, and why
#   pattern: REGEX           an unreached function of the sources whose name matches REGEX is
#                            a reader too: one not named in the file fails the run, so a new
#                            reader that no target reaches shows
# NAME is the function's qualified name without its parameters ("w26::CSample::OnReply"); a
# NAME of several overloads stands for all of them. '#' starts a comment.
# Fails naming every reader that no target reached; the expected ones are listed as such.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: fuzz_reach.sh BUILD_DIR [READERS_FILE]}" && pwd)
readers="${2:-$root/tests/fuzz/readers.txt}"
jobs="${VELMO_JOBS:-$(nproc)}"
out="$build/reach"
rm -rf "$out"
mkdir -p "$out"

shopt -s nullglob
targets=()
for f in "$build"/fuzz/fuzz_*; do [ -x "$f" ] && targets+=("$f"); done
if [ ${#targets[@]} -eq 0 ]; then
  echo "reach: no fuzz targets in $build/fuzz"
  exit 1
fi

# One replay: the corpus the fuzzing grew first (libFuzzer writes only to the first folder, and
# with -runs=0 not even there), then the seeds. Its coverage goes to reach/<target>.log.
replay() {
  local f=$1 root=$2 build=$3 out=$4
  local name
  name=$(basename "$f")
  local dirs=()
  [ -d "$build/corpus/$name" ] && dirs+=("$build/corpus/$name")
  [ -d "$root/tests/fuzz/seeds/${name#fuzz_}" ] && dirs+=("$root/tests/fuzz/seeds/${name#fuzz_}")
  if [ ${#dirs[@]} -eq 0 ]; then
    mkdir -p "$out/empty-$name"
    dirs+=("$out/empty-$name")
  fi
  # Leaks are the fuzz runs' concern; here an input only has to run to its end.
  if ! "$f" -runs=0 -print_coverage=1 -timeout=10 -rss_limit_mb=2048 -detect_leaks=0 -artifact_prefix="$out/" \
    "${dirs[@]}" > "$out/$name.log" 2>&1 ||
    ! grep -q '^COVERED_FUNC' "$out/$name.log"; then
    tail -n 40 "$out/$name.log"
    echo "reach: the replay of $name FAILED"
    return 1
  fi
}
export -f replay
status=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'replay "$@"' _ {} "$root" "$build" "$out" || status=1

# "COVERED_FUNC: hits: H edges: E/T NAME(ARGS) FILE:LINE" -> "NAME<TAB>FILE" (parameters,
# clones' suffixes and anonymous namespaces taken off, so readers.txt names stay short).
names() {
  sed -n "s/^$1: hits: [0-9]* edges: [0-9]*\/[0-9]* \(.*\) \([^ ]*\):[0-9]*\$/\1\t\2/p" "$out"/*.log |
    sed -e 's/(anonymous namespace):://g' -e 's/^in //' |
    awk -F'\t' '{ n = $1; p = index(n, "("); if (p > 1) n = substr(n, 1, p - 1); sub(/ \[clone .*$/, "", n); gsub(/\[abi:[a-z0-9]*\]/, "", n)
                   f = $2; s = index(f, "/src/"); if (s) f = substr(f, s + 1); print n "\t" f }' |
    sort -u
}
names COVERED_FUNC | cut -f1 | sort -u > "$out/covered.txt"
# Only the program's own sources (the file names are those of the build the objects came from).
names UNCOVERED_FUNC | grep "	src/" | sort -u > "$out/uncovered.txt" || true

awk -F'\t' -v covered="$out/covered.txt" -v uncovered="$out/uncovered.txt" '
  BEGIN { while ((getline n < covered) > 0) reached[n] = 1 }
  { sub(/#.*$/, "") }
  /^[ \t]*$/ { next }
  /^pattern:/ { p = $0; sub(/^pattern:[ \t]*/, "", p); sub(/[ \t]+$/, "", p); patterns[++np] = p; next }
  {
    line = $0; why = ""
    bar = index(line, "|")
    if (bar) { why = substr(line, bar + 1); line = substr(line, 1, bar - 1) }
    gsub(/^[ \t]+|[ \t]+$/, "", line); gsub(/^[ \t]+|[ \t]+$/, "", why)
    listed[line] = 1; order[++nl] = line
    if (why ~ /^unreached:/) expected[line] = why
  }
  END {
    bad = 0
    for (i = 1; i <= nl; ++i) {
      n = order[i]
      if (n in reached) { ok++; if (n in expected) print "reach: now reached, no longer expected unreached: " n; continue }
      if (n in expected) { w = substr(expected[n], 11); sub(/^[ \t]+/, "", w); print "reach: expected unreached: " n " (" w ")"; continue }
      print "reach: NO TARGET REACHES " n; bad = 1
    }
    while ((getline l < uncovered) > 0) {
      split(l, f, "\t"); n = f[1]
      if (n in listed || n in reached || n in seen) continue
      for (j = 1; j <= np; ++j) if (n ~ patterns[j]) {
        print "reach: NO TARGET REACHES " n " (" f[2] "), a reader that tests/fuzz/readers.txt does not list"
        bad = 1; seen[n] = 1; break
      }
    }
    print "reach: " ok + 0 " of " nl + 0 " listed readers reached"
    exit bad
  }' "$readers" || status=1
[ $status -eq 0 ] && echo "reach: every reader is reached or listed as expected unreached" || echo "reach: FAILED"
exit $status
