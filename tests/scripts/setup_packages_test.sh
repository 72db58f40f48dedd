#!/usr/bin/env bash
# Every tool the test command and its desktop cases run comes with a package that setup.sh
# installs, or with one those packages depend on: on a fresh machine, a tool that only happens
# to be on this one would fail the run there (the fuzz reach's symbolizer, the X helpers).
# Recommended packages do not count, since setup.sh installs without them.
set -uo pipefail
root=$1
fail() { echo "FAIL: $*"; exit 1; }
if ! command -v dpkg >/dev/null || ! command -v apt-cache >/dev/null; then
  echo "PASS: setup_packages (no dpkg here, nothing to check)"
  exit 0
fi

packages=$(sed -n '/^packages=(/,/^)/p' "$root/scripts/setup.sh" | sed '1s/^packages=(//; $s/)$//' | tr -s ' \n' '\n' | grep -v '^$')
[ -n "$packages" ] || fail "no package list in scripts/setup.sh"
# shellcheck disable=SC2086
closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
  --no-enhances $packages 2>/dev/null | grep -v '^ ' | sed 's/:.*//' | sort -u)

# The tools scripts/test.sh, scripts/fuzz_reach.sh and tests/desktop/ call by name.
tools=(cmake ctest ninja clang clang++ clang-format llvm-symbolizer Xvfb openbox xdotool xprop xwininfo setxkbmap dbus-daemon)
for tool in "${tools[@]}"; do
  path=$(command -v "$tool") || fail "$tool is not installed (scripts/setup.sh must install it)"
  owner=$(dpkg -S "$path" 2>/dev/null | head -n 1 | cut -d: -f1)
  [ -n "$owner" ] || owner=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -n 1 | cut -d: -f1)
  [ -n "$owner" ] || fail "no package owns $path ($tool)"
  grep -qx -- "$owner" <<< "$closure" || fail "$tool comes with $owner, which scripts/setup.sh does not install"
done
echo "PASS: setup_packages (${#tools[@]} tools)"
