#!/usr/bin/env bash
# Fails on an include that goes up the layers of src/, naming each one. The layers, lowest first:
# platform, framework, controls, then app (above the framework; no plug-in code), and in each
# plug-in its family's protocol (with devices/common/protocol, dialogs and imports), its model and
# disks (with devices/common/model), its editors (with devices/common/editors). Every include of a
# header of src/ is written with its layer's path: "framework/CHub.h", and in the plug-ins
# "model/CProgram.h" for the family being built; a bare name fails too, as it would hide a layer.
#   scripts/check_layers.sh [SRC_DIR]   (default: src/ of this checkout)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
src=${1:-$root/src}
cd "$src"
find . -name '*.h' -o -name '*.cpp' | sort | sed 's|^\./||' | xargs awk '
  function layer_of_file(path,   p) {
    split(path, p, "/")
    if (p[1] != "devices") return p[1]
    if (p[2] == "common") return p[3] == "dialogs" || p[3] == "imports" ? "protocol" : p[3]
    return p[3] == "disks" ? "model" : p[3]
  }
  function layer_of_include(inc,   p, n) {
    n = split(inc, p, "/")
    if (n < 2) return ""
    if (p[1] == "platform" || p[1] == "framework" || p[1] == "controls" || p[1] == "app") return p[1]
    if (p[1] == "devices" && p[2] == "common" && n >= 4) return p[3] == "dialogs" || p[3] == "imports" ? "protocol" : p[3]
    if (p[1] == "protocol" || p[1] == "model" || p[1] == "editors") return p[1]
    if (p[1] == "disks") return "model"
    return ""
  }
  BEGIN {
    rank["platform"] = 0; rank["framework"] = 1; rank["controls"] = 2
    rank["protocol"] = 3; rank["model"] = 4; rank["editors"] = 5; rank["app"] = 3
    bad = 0; upward = 0
  }
  FNR == 1 { from = layer_of_file(FILENAME); plugin = FILENAME ~ /^devices\// }
  /^[ \t]*#[ \t]*include[ \t]*"/ {
    inc = $0; sub(/^[^"]*"/, "", inc); sub(/".*$/, "", inc)
    to = layer_of_include(inc)
    if (to == "" || (!plugin && inc ~ /^(protocol|model|disks|editors)\//)) {
      printf "%s:%d: \"%s\" is not written with its layer'"'"'s path\n", FILENAME, FNR, inc; bad++; next
    }
    if (!exists(inc)) { printf "%s:%d: \"%s\" names no header of src/\n", FILENAME, FNR, inc; bad++; next }
    if (from == "app" || to == "app") wrong = from != to && (from != "app" || rank[to] > rank["controls"])
    else wrong = rank[to] > rank[from]
    if (wrong) { printf "%s:%d: the %s layer includes \"%s\" of the %s layer above it\n", FILENAME, FNR, from, inc, to; upward++ }
  }
  # A family-relative path names the family being built: a family file reads its own family,
  # common code (built once for each family) either.
  function exists(inc,   p) {
    if (inc !~ /^(protocol|model|disks|editors)\//) return is_file(inc)
    split(FILENAME, p, "/")
    if (p[2] != "common") return is_file("devices/" p[2] "/" inc)
    return is_file("devices/w26/" inc) || is_file("devices/k34/" inc)
  }
  function is_file(path) { return (getline line < path) >= 0 ? (close(path) || 1) : 0 }
  END {
    printf "layers: %d upward include(s), %d include(s) not written with a layer path\n", upward, bad
    exit (upward + bad) > 0 ? 1 : 0
  }' || exit 1
