#!/usr/bin/env bash
# Replays every fuzz target's corpus (its checked-in seeds and what the fuzzing of this build
# found) once and checks that every function that reads bytes from outside the program was
# reached by some target.
#
#   scripts/fuzz_reach.sh BUILD_DIR [READERS_FILE]
#
# READERS_FILE (default tests/fuzz/readers.txt) names the reading functions, one a line:
#   NAME                     must be reached
#   NAME | unreached: WHY    a reader known not to be reached, and why
#   NAME | not a reader: WHY its name matches a pattern, but it reads no bytes from outside
#   pattern: REGEX           an unreached function of the sources whose name matches REGEX is
#                            a reader too: one not named in the file fails the run, so a new
#                            reader that no target reaches shows
# NAME is the function's qualified name without its parameters ("w26::CSample::OnReply"); a
# NAME of several overloads stands for all of them. '#' starts a comment.
# Fails naming every reader that no target reached; the expected ones are listed as such. A
# reached function of the sources that matches a pattern but is not listed is named, so the
# list can follow the sources, without failing the run.
#
# Each target records the functions its inputs entered, named from its files' symbol tables
# (tests/fuzz/Reach.cpp, asked by VELMO_REACH_FILE); only the functions the list must hear about
# are looked up for their source files, in one batch ($VELMO_SYMBOLIZER, default
# llvm-symbolizer): far cheaper than each target naming every function of its libraries, with
# its source, one at a time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: fuzz_reach.sh BUILD_DIR [READERS_FILE]}" && pwd)
readers="${2:-$root/tests/fuzz/readers.txt}"
jobs="${VELMO_JOBS:-$(nproc)}"
symbolizer="${VELMO_SYMBOLIZER:-llvm-symbolizer}"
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
# with -runs=0 not even there), then the seeds. The functions entered go to reach/<target>.reach.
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
  if ! ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" VELMO_REACH_FILE="$out/$name.reach" "$f" -runs=0 -timeout=10 -rss_limit_mb=2048 -detect_leaks=0 \
    -artifact_prefix="$out/" "${dirs[@]}" > "$out/$name.log" 2>&1 ||
    ! grep -q '^M ' "$out/$name.reach" 2> /dev/null; then
    tail -n 40 "$out/$name.log"
    echo "reach: the replay of $name FAILED"
    return 1
  fi
}
export -f replay
status=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'replay "$@"' _ {} "$root" "$build" "$out" || status=1

# "M FILE" starts a program's or library's functions, each then "C|U ADDRESS NAME" (entered or
# not): FLAG<TAB>FILE<TAB>ADDRESS<TAB>NAME, the names without their parameters, clones'
# suffixes and anonymous namespaces, so that readers.txt names stay short.
cat "$out"/*.reach 2> /dev/null | awk '
  /^M / { m = substr($0, 3); next }
  { n = $0; sub(/^[CU] [^ ]* /, "", n); gsub(/\(anonymous namespace\)::/, "", n)
    p = index(n, "("); if (p > 1) n = substr(n, 1, p - 1); sub(/ \[clone .*$/, "", n); gsub(/\[abi:[a-z0-9]*\]/, "", n)
    print $1 "\t" m "\t" $2 "\t" n }' | sort -u > "$out/functions.txt"
awk -F'\t' '$1 == "C" { print $4 }' "$out/functions.txt" | sort -u > "$out/covered.txt"

# The list's names and patterns; the functions that match a pattern but that the list does not
# name, with whether any target reached them: FLAG<TAB>FILE<TAB>ADDRESS<TAB>NAME. A name with a
# space or a '<' was cut inside a template's arguments: the plumbing of a lambda handed to a
# template (std::function, a request helper), never a reader of its own.
awk -F'\t' -v covered="$out/covered.txt" -v functions="$out/functions.txt" '
  BEGIN { while ((getline n < covered) > 0) reached[n] = 1 }
  { sub(/#.*$/, "") }
  /^pattern:/ { p = $0; sub(/^pattern:[ \t]*/, "", p); sub(/[ \t]+$/, "", p); patterns[++np] = p; next }
  { line = $0; bar = index(line, "|"); if (bar) line = substr(line, 1, bar - 1); gsub(/^[ \t]+|[ \t]+$/, "", line)
    if (line != "") named[line] = 1 }
  END {
    while ((getline l < functions) > 0) {
      split(l, f, "\t"); n = f[4]
      if (n in named || n ~ /[ <]/) continue
      if (!(n in checked)) { checked[n] = 0; for (j = 1; j <= np; ++j) if (n ~ patterns[j]) { checked[n] = 1; break } }
      if (checked[n]) print (n in reached ? "C" : "U") "\t" f[2] "\t" f[3] "\t" n
    }
  }' "$readers" | sort -u > "$out/unlisted.txt"
# Their source files, in one batch: only the program's own sources count (SOURCE<TAB>NAME<TAB>
# FLAG; the file names are those of the build the objects came from).
: > "$out/unlisted-src.txt"
if [ -s "$out/unlisted.txt" ]; then
  awk -F'\t' '{ print "\"" $2 "\" " $3 }' "$out/unlisted.txt" | "$symbolizer" --inlining=false |
    awk 'NR % 3 == 2 { sub(/:[0-9]+:[0-9]+$/, ""); print }' | paste - "$out/unlisted.txt" |
    awk -F'\t' '{ s = index($1, "/src/"); if (s) print substr($1, s + 1) "\t" $5 "\t" $2 }' |
    sort -u > "$out/unlisted-src.txt" || status=1
fi

awk -F'\t' -v covered="$out/covered.txt" -v unlisted="$out/unlisted-src.txt" '
  BEGIN { while ((getline n < covered) > 0) reached[n] = 1 }
  { sub(/#.*$/, "") }
  /^[ \t]*$/ || /^pattern:/ { next }
  {
    line = $0; why = ""
    bar = index(line, "|")
    if (bar) { why = substr(line, bar + 1); line = substr(line, 1, bar - 1) }
    gsub(/^[ \t]+|[ \t]+$/, "", line); gsub(/^[ \t]+|[ \t]+$/, "", why)
    if (why ~ /^not a reader:/) next
    order[++nl] = line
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
    while ((getline l < unlisted) > 0) {
      split(l, f, "\t"); n = f[2]
      if (n in told) continue
      told[n] = 1
      if (f[3] == "U") { print "reach: NO TARGET REACHES " n " (" f[1] "), a reader that tests/fuzz/readers.txt does not list"; bad = 1 }
      else print "reach: reached, not listed in tests/fuzz/readers.txt: " n " (" f[1] ")"
    }
    print "reach: " ok + 0 " of " nl + 0 " listed readers reached"
    exit bad
  }' "$readers" || status=1
[ $status -eq 0 ] && echo "reach: every reader is reached or listed as expected unreached" || echo "reach: FAILED"
exit $status
