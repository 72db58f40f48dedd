#!/usr/bin/env bash
# fuzz_reach.sh with stand-in fuzz targets that print the coverage lines a replay prints: a
# listed reader that no target reached fails the run by name, one marked unreached does not, a
# reader of the sources that the list does not name fails it too, and so does a replay that
# fails.
set -uo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build/fuzz"
fail() { echo "FAIL: $*"; exit 1; }

# A target: prints the given lines once it is run as the replay runs it, and exits with $code.
target() {
  local name=$1 code=$2
  shift 2
  {
    echo '#!/usr/bin/env bash'
    echo 'case " $* " in *" -runs=0 "*"-print_coverage=1 "*) ;; *) exit 9 ;; esac'
    printf 'echo %q\n' "$@"
    echo "exit $code"
  } > "$work/build/fuzz/fuzz_$name"
  chmod +x "$work/build/fuzz/fuzz_$name"
}
target one 0 \
  'COVERED_FUNC: hits: 3 edges: 2/5 w26::CSample::OnReply(CVelmoMsg*) /x/build/../src/devices/w26/model/CSample.cpp:12' \
  'UNCOVERED_FUNC: hits: 0 edges: 0/4 k34::CSample::OnReply(CVelmoMsg*) /x/build/../src/devices/k34/model/CSample.cpp:40' \
  'COVERED_FUNC: hits: 2 edges: 1/4 k34::CSample::Name[abi:cxx11]() const /x/build/../src/devices/k34/model/CSample.cpp:50'
target two 0 \
  'COVERED_FUNC: hits: 1 edges: 1/2 k34::(anonymous namespace)::ReadFile(char const*) /x/src/devices/k34/model/Files.cpp:7' \
  'UNCOVERED_FUNC: hits: 0 edges: 0/2 w26::CSample::OnReply(CVelmoMsg*) /x/src/devices/w26/model/CSample.cpp:12' \
  'UNCOVERED_FUNC: hits: 0 edges: 0/2 velmo::test::Fake::OnReply(CVelmoMsg*) /x/tests/fakeunit/Fake.cpp:3'

run() {
  bash "$root/scripts/fuzz_reach.sh" "$work/build" "$work/readers.txt" > "$work/out" 2>&1
  local status=$?
  cat "$work/out"
  return $status
}

# Everything listed is reached (across targets, names without parameters, namespaces kept),
# and the one unlisted reader is marked unreached.
cat > "$work/readers.txt" <<'LIST'
pattern: ::OnReply$
w26::CSample::OnReply
k34::ReadFile          # a reader in an anonymous namespace
k34::CSample::Name
k34::CSample::OnReply | unreached: stands for a reader no seed reaches yet
LIST
run || fail "a reached list failed"
grep -q 'expected unreached: k34::CSample::OnReply (stands for a reader no seed reaches yet)' "$work/out" ||
  fail "the expected reader is not shown with its reason"

# The same reader no longer marked: the run fails naming it.
sed -i 's/ | unreached:.*//' "$work/readers.txt"
run && fail "an unreached listed reader passed"
grep -q 'NO TARGET REACHES k34::CSample::OnReply$' "$work/out" || fail "the unreached reader is not named"

# Not listed at all: the pattern makes it a reader, and the run fails naming it and its file.
sed -i '/^k34::CSample::OnReply/d' "$work/readers.txt"
run && fail "an unlisted unreached reader passed"
grep -q 'NO TARGET REACHES k34::CSample::OnReply (src/devices/k34/model/CSample.cpp), a reader' "$work/out" ||
  fail "the unlisted reader is not named with its file"
! grep -q 'velmo::test::Fake' "$work/out" || fail "test code is taken for the program's readers"

# A replay that fails (a crash on a seed) fails the run, whatever the list says.
echo 'k34::CSample::OnReply | unreached: as above' >> "$work/readers.txt"
target three 1 'COVERED_FUNC: hits: 1 edges: 1/1 k34::Other(int) /x/src/devices/k34/Other.cpp:1'
run && fail "a failed replay passed"
grep -q 'the replay of fuzz_three FAILED' "$work/out" || fail "the failed replay is not named"
echo "PASS"
