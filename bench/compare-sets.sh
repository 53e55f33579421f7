#!/usr/bin/env bash
# Renders the same screens in both graphics sets for side-by-side comparison,
# one level per world, and measures the two tile sheets. Nothing of it is
# committed: everything goes to BUILD_DIR/compare/.
# usage: bench/compare-sets.sh [BUILD_DIR] [X]      (default: build, 640)
#
# For the first level of each world (meadow: level 1, caves and lakes: level 5,
# castle: level 9, ruined village and graveyard: level 13) and the title backdrop:
#   <stem>-classic.png, <stem>-deluxe.png     the whole level (levelpic)
#   <stem>-screen-classic.png, -deluxe.png    one screen from map pixel X, doubled
# and tileart.txt, the figures of tools/tiles/tileart (colours per set and
# tile, seams of the tiles that repeat, contrast of the actors against each
# world's backgrounds, the tiles that use a hot red).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
x=${2:-640}
levelpic=$build/tools/levelpic/levelpic
bmp2png=$build/tools/png/bmp2png
tileart=$build/tools/tiles/tileart
for tool in "$levelpic" "$bmp2png" "$tileart"; do
  [ -x "$tool" ] || { echo "compare-sets: $tool is missing; build it first (cmake --build $build)" >&2; exit 1; }
done
out=$build/compare
mkdir -p "$out"
# world, level stem (in the order of kw::levelNames level 1 is beginner, 5 planc, 9 plan7, 13 plan5)
for entry in title:plan0 meadow:beginner caves:planc castle:plan7 village:plan5; do
  world=${entry%%:*}
  stem=${entry#*:}
  for set in classic deluxe; do
    bmp=$out/$stem-$set.bmp
    "$levelpic" --data "$build/game/data" --set "$set" --level "$stem" "$bmp"
    "$bmp2png" "$bmp" "$out/$stem-$set.png"
    "$bmp2png" "$bmp" "$out/$stem-screen-$set.png" --crop "$x" 0 320 192 --scale 2
    rm -f "$bmp"
  done
  echo "$world: $out/$stem-screen-classic.png $out/$stem-screen-deluxe.png"
done
"$tileart" "$build/assets/gfx/blocks.bmp" "$build/assets/gfx/newblocks.bmp" \
  "$build/assets/gfx/back.bmp" "$build/assets/gfx/newback.bmp" >"$out/tileart.txt"
echo "figures: $out/tileart.txt"
