#!/usr/bin/env bash
# fuzz_reach.sh with stand-in fuzz targets that record what a replay records (the functions
# their inputs entered, by program file and address, named from its symbol table) and a
# stand-in symbolizer: a listed reader that no target reached fails the run by name, one marked
# unreached does not, nor does one marked as no reader or a lambda's plumbing, a reader of the
# sources that the list does not name fails it too, and so does a replay that fails.
set -uo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build/fuzz"
fail() { echo "FAIL: $*"; exit 1; }

# A program file as the stand-in symbolizer reads it: "ADDRESS SOURCE" a line.
cat > "$work/program" <<'EOF'
0x10 /x/build/../src/devices/w26/model/CSample.cpp
0x20 /x/build/../src/devices/k34/model/CSample.cpp
0x30 /x/build/../src/devices/k34/model/CSample.cpp
0x40 /x/src/devices/k34/model/Files.cpp
0x50 /x/tests/fakeunit/Fake.cpp
0x60 /x/src/devices/k34/model/CProgram.cpp
0x70 /x/src/devices/k34/model/CProgram.cpp
0x80 /x/src/devices/k34/model/CSample.cpp
EOF
# Answers "PROGRAM" ADDRESS lines as llvm-symbolizer does: name, source:line:column, blank.
cat > "$work/symbolizer" <<'EOF'
#!/usr/bin/env bash
[ "$1" = "--inlining=false" ] || exit 9
while read -r obj addr; do
  obj=${obj//\"/}
  src=$(awk -v a="$addr" '$1 == a { print $2 }' "$obj")
  printf 'f\n%s:1:0\n\n' "${src:-??}"
done
EOF
chmod +x "$work/symbolizer"
export VELMO_SYMBOLIZER="$work/symbolizer"

# A target: writes the given lines where the replay asks, then exits with $code.
target() {
  local name=$1 code=$2
  shift 2
  {
    echo '#!/usr/bin/env bash'
    echo 'case " $* " in *" -runs=0 "*) ;; *) exit 9 ;; esac'
    echo '[ -n "$VELMO_REACH_FILE" ] || exit 9'
    echo "echo M $work/program > \"\$VELMO_REACH_FILE\""
    printf 'echo %q >> "$VELMO_REACH_FILE"\n' "$@"
    echo "exit $code"
  } > "$work/build/fuzz/fuzz_$name"
  chmod +x "$work/build/fuzz/fuzz_$name"
}
target one 0 \
  'C 0x10 w26::CSample::OnReply(CVelmoMsg*)' \
  'U 0x20 k34::CSample::OnReply(CVelmoMsg*)' \
  'C 0x30 k34::CSample::Name[abi:cxx11]() const' \
  'U 0x60 k34::CProgram::LoadFile(VelmoDownloadData*)' \
  'U 0x80 void std::__invoke_impl<void, k34::CSample::OnReply(CVelmoMsg*)::$_0&>(std::__invoke_other, k34::CSample::OnReply(CVelmoMsg*)::$_0&)'
target two 0 \
  'C 0x40 k34::(anonymous namespace)::ReadFile(char const*)' \
  'U 0x10 w26::CSample::OnReply(CVelmoMsg*)' \
  'U 0x50 velmo::test::Fake::OnReply(CVelmoMsg*)' \
  'C 0x70 k34::CProgram::LoadName()'

run() {
  bash "$root/scripts/fuzz_reach.sh" "$work/build" "$work/readers.txt" > "$work/out" 2>&1
  local status=$?
  cat "$work/out"
  return $status
}

# Everything listed is reached (across targets, names without parameters, namespaces kept), the
# one unlisted reader is marked unreached, and one matching name is marked as no reader.
cat > "$work/readers.txt" <<'LIST'
pattern: ::OnReply$
pattern: ::Load[A-Za-z]*$
w26::CSample::OnReply
k34::ReadFile          # a reader in an anonymous namespace
k34::CSample::Name
k34::CSample::OnReply | unreached: stands for a reader no seed reaches yet
k34::CProgram::LoadFile | not a reader: stands for a name that only looks like a reader's
LIST
run || fail "a reached list failed"
grep -q 'expected unreached: k34::CSample::OnReply (stands for a reader no seed reaches yet)' "$work/out" ||
  fail "the expected reader is not shown with its reason"
grep -q 'k34::CProgram::LoadFile' "$work/out" && fail "a function marked as no reader is reported"
grep -q 'reached, not listed in tests/fuzz/readers.txt: k34::CProgram::LoadName (src/devices/k34/model/CProgram.cpp)' \
  "$work/out" || fail "a reached reader that the list lacks is not named"
grep -q '3 of 4 listed readers reached' "$work/out" || fail "the count leaves out a reached reader or counts the no reader"
grep -q '__invoke_impl' "$work/out" && fail "a lambda's plumbing is taken for a reader"

# The same reader no longer marked: the run fails naming it.
sed -i 's/^\(k34::CSample::OnReply\) | unreached:.*/\1/' "$work/readers.txt"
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
target three 1 'C 0x40 k34::Other(int)'
run && fail "a failed replay passed"
grep -q 'the replay of fuzz_three FAILED' "$work/out" || fail "the failed replay is not named"
echo "PASS"
