#!/usr/bin/env bash
# check_layers.sh on small trees of its own: a clean tree passes; an upward include in a
# plug-in, one from the framework into the program, one of the program into a plug-in, a bare
# name and a path that names no header each fail the run, naming the file and line.
set -uo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

tree() {
  rm -rf "$work/src"
  mkdir -p "$work/src"/{platform,framework,controls,app} "$work/src/devices/common"/{protocol,model,editors} \
    "$work/src/devices/w26"/{protocol,model,disks,editors}
  for f in platform/P.h framework/F.h controls/C.h app/A.h devices/common/protocol/CP.h devices/common/model/CM.h \
    devices/common/editors/CE.h devices/w26/protocol/WP.h devices/w26/model/WM.h devices/w26/disks/WD.h \
    devices/w26/editors/WE.h; do
    echo '#pragma once' > "$work/src/$f"
  done
  # Every allowed direction once: down the layers, model and disks both ways, common code
  # reading the family being built at its own level.
  printf '#include "platform/P.h"\n' > "$work/src/framework/F.cpp"
  printf '#include "framework/F.h"\n#include "controls/C.h"\n#include "app/A.h"\n' > "$work/src/app/A.cpp"
  printf '#include "devices/common/protocol/CP.h"\n#include "framework/F.h"\n' > "$work/src/devices/w26/protocol/WP.cpp"
  printf '#include "disks/WD.h"\n#include "protocol/WP.h"\n#include "devices/common/model/CM.h"\n' \
    > "$work/src/devices/w26/model/WM.cpp"
  printf '#include "model/WM.h"\n' > "$work/src/devices/w26/disks/WD.cpp"
  printf '#include "editors/WE.h"\n#include "model/WM.h"\n#include "controls/C.h"\n' > "$work/src/devices/common/editors/CE.cpp"
  printf '#include "protocol/WP.h"\n' > "$work/src/devices/common/protocol/CP.cpp"
}

tree
out=$(bash "$root/scripts/check_layers.sh" "$work/src" 2>&1) || fail "a clean tree fails: $out"
grep -q "0 upward include(s), 0 include(s)" <<<"$out" || fail "a clean tree is not counted clean: $out"

# Each case: the file, the line it gets, and what the report must say.
check() {
  local file=$1 line=$2 expect=$3
  tree
  printf '%s\n' "$line" >> "$work/src/$file"
  out=$(bash "$root/scripts/check_layers.sh" "$work/src" 2>&1) && fail "$file with $line passes"
  grep -qF "$expect" <<<"$out" || fail "$file with $line: expected '$expect' in: $out"
}
check devices/w26/model/WM.cpp '#include "editors/WE.h"' \
  'devices/w26/model/WM.cpp:4: the model layer includes "editors/WE.h" of the editors layer above it'
check devices/w26/protocol/WP.cpp '#include "model/WM.h"' 'the protocol layer includes "model/WM.h"'
check devices/common/protocol/CP.cpp '#include "devices/common/editors/CE.h"' 'the protocol layer includes'
check devices/w26/disks/WD.cpp '#include "devices/common/editors/CE.h"' 'the model layer includes'
check framework/F.cpp '#include "controls/C.h"' 'the framework layer includes "controls/C.h"'
check framework/F.cpp '#include "app/A.h"' 'the framework layer includes "app/A.h"'
check devices/w26/editors/WE.h '#include "app/A.h"' 'the editors layer includes "app/A.h"'
check app/A.cpp '#include "devices/common/model/CM.h"' 'the app layer includes'
check devices/w26/model/WM.cpp '#include "WD.h"' '"WD.h" is not written with its layer'"'"'s path'
check framework/F.cpp '#include "model/WM.h"' '"model/WM.h" is not written with its layer'"'"'s path'
check devices/w26/model/WM.cpp '#include "model/Gone.h"' '"model/Gone.h" names no header of src/'
echo "PASS: check_layers"
