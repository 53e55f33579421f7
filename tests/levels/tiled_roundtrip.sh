#!/usr/bin/env bash
# tiled_roundtrip.sh - every shipped level goes through the Tiled map editor
# unchanged: written as a .tmx by level2tmx (the three layer encodings in
# turn), opened and saved again by Tiled itself, headless, and compiled by
# mklevel, it gives back the shipped level file byte for byte. Tiled also
# reads both tilesets the build writes.
# usage: tiled_roundtrip.sh TILED LEVEL2TMX MKLEVEL BUILD_DIR
set -euo pipefail
tiled=$1 level2tmx=$2 mklevel=$3 build=$4
run=${KWIMP_EMULATOR:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$work/runtime"

for set in classic deluxe; do
  "$tiled" --export-tileset json "$build/tiled/kwimp-$set.tsx" "$work/$set.json" 2>"$work/err" ||
    fail "Tiled cannot read kwimp-$set.tsx: $(cat "$work/err")"
  grep -q '"tilecount":240' "$work/$set.json" || fail "kwimp-$set.tsx: not 240 tiles"
  grep -q '"value":"\*"' "$work/$set.json" || fail "kwimp-$set.tsx: the item has no character"
done

encodings=(csv base64 zlib)
n=0 found=0
declare -A seen
for bin in "$build"/assets/levels/*/*.bin "$build/game/mapsen/test.bin"; do
  found=$((found + 1))
  # A language archive holds the same level as the others unless it has its
  # own source: each distinct level file goes through Tiled once.
  sum=$(md5sum <"$bin" | cut -d' ' -f1)
  [ -z "${seen[$sum]:-}" ] || continue
  seen[$sum]=1
  name=$(basename "$(dirname "$bin")")-$(basename "$bin" .bin)
  encoding=${encodings[$((n % 3))]}
  n=$((n + 1))
  $run "$level2tmx" --encoding "$encoding" "$bin" "$work/$name.tmx"
  $run "$mklevel" -o "$work/$name-own.bin" "$work/$name.tmx" 2>/dev/null
  cmp -s "$bin" "$work/$name-own.bin" || fail "$name: level2tmx and mklevel do not give the level back ($encoding)"
  "$tiled" --export-map "$work/$name.tmx" "$work/$name-saved.tmx" 2>"$work/err" ||
    fail "$name: Tiled did not save the map: $(cat "$work/err")"
  $run "$mklevel" -o "$work/$name-tiled.bin" "$work/$name-saved.tmx" 2>/dev/null ||
    fail "$name: mklevel refused the map Tiled saved ($encoding)"
  cmp -s "$bin" "$work/$name-tiled.bin" || fail "$name: not the same level after Tiled ($encoding)"
done
[ $found -ge 68 ] || fail "only $found level files found in $build/assets/levels"
echo "ok: $n distinct levels of $found level files through Tiled"
