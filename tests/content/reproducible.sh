#!/usr/bin/env bash
# Builds the game data in a fresh folder and compares it byte for byte with
# the data of the build under test.
# usage: reproducible.sh SOURCE_DIR GAME_DIR CXX CC BUILD_TYPE
set -euo pipefail
src=$1 game=$2 cxx=$3 cc=$4 type=${5:-Release}
fresh=$(mktemp -d /tmp/kwimp-repro-XXXXXX)
trap 'rm -rf "$fresh"' EXIT

cmake -S "$src" -B "$fresh" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" \
  -DKWIMP_BUILD_TESTS=OFF >/dev/null
cmake --build "$fresh" --target game_data -j "$(nproc)" >/dev/null

status=0
count=0
for f in "$game"/data/*.vxa "$game"/mapsen/test.bin; do
  rel=${f#"$game"/}
  if ! cmp -s "$f" "$fresh/game/$rel"; then
    echo "differs between two builds: $rel"
    status=1
  fi
  count=$((count + 1))
done
[ "$count" -eq 8 ] || { echo "expected 7 archives and test.bin, found $count files"; status=1; }
[ $status -eq 0 ] && echo "all $count data files are byte-identical in two clean builds"
exit $status
