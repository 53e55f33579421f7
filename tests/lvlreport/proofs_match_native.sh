#!/usr/bin/env bash
# The sixteen level proofs on ARM: the cross build's level compiler and level
# report, run in the emulator (KWIMP_EMULATOR), replay every proof script and
# write the native build's report byte for byte: the same maps, the same
# runs, door frames, windows and sight lines.
# usage: proofs_match_native.sh SOURCE_DIR BUILD_DIR NATIVE_BUILD_DIR
set -euo pipefail
src=$1 build=$2 native=$3
work=$(mktemp -d /tmp/kwimp-proofs-XXXXXX)
trap 'rm -rf "$work"' EXIT
(env -u KWIMP_EMULATOR bash "$src/bench/level-report.sh" "$native" "$work/native" >/dev/null) || { echo "proofs: a native proof run fails"; exit 1; }
(bash "$src/bench/level-report.sh" "$build" "$work/cross" >/dev/null) || { echo "proofs: a proof run fails on ARM"; tail -5 "$work/cross/levels.txt"; exit 1; }
if ! cmp -s "$work/native/levels.txt" "$work/cross/levels.txt"; then
  diff "$work/native/levels.txt" "$work/cross/levels.txt" | head -n 8
  echo "proofs: the ARM level report differs from the native one"
  exit 1
fi
echo "proofs: every level's proof run on ARM gives the native report, $(grep -c '' "$work/cross/levels.txt") lines the same"
