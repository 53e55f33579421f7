#!/usr/bin/env bash
# The random player makes the same run for the same seed on every machine:
# the native build's randplay and this (cross) build's, run through the
# emulator, write the same recording byte for byte.
# usage: randplay_same.sh NATIVE_RANDPLAY RANDPLAY GAME_DIR BENCH_DIR [FRAMES]
set -euo pipefail
native=$1 player=$2 game=$3 bench=$4 frames=${5:-5000}
work=$(mktemp -d /tmp/kwimp-randplay-XXXXXX)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
for who in native cross; do
  mkdir "$work/$who"
  ln -s "$game/data" "$work/$who/data"
  ln -s "$game/mapsen" "$work/$who/mapsen"
done
(cd "$work/native" && "$native" 7 "$frames" ../native.rec "$bench" >/dev/null)
(cd "$work/cross" && ${KWIMP_EMULATOR:-} "$player" 7 "$frames" ../cross.rec "$bench" >/dev/null)
if ! cmp "$work/native.rec" "$work/cross.rec"; then
  diff "$work/native.rec" "$work/cross.rec" | head -n 6
  echo "randplay: seed 7 makes another run here than in the native build"
  exit 1
fi
echo "randplay: seed 7, $frames frames: the same recording as the native build's ($(wc -l <"$work/native.rec") lines)"
