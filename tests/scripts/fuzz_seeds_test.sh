#!/usr/bin/env bash
# The hand-made fuzz seeds in the tree are what tests/fuzz/make_seeds.sh writes, byte for byte,
# so that what they hold is what the script says.
set -uo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$root/tests/fuzz/make_seeds.sh" "$work" || { echo "FAIL: make_seeds.sh failed"; exit 1; }
count=0
while IFS= read -r -d '' made; do
  name=${made#"$work"/}
  cmp -s "$made" "$root/tests/fuzz/seeds/$name" || { echo "FAIL: tests/fuzz/seeds/$name is not what make_seeds.sh writes"; exit 1; }
  count=$((count + 1))
done < <(find "$work" -type f -print0)
[ "$count" -gt 0 ] || { echo "FAIL: make_seeds.sh wrote no seed"; exit 1; }
echo "PASS: $count seeds"
