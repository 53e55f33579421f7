#!/usr/bin/env bash
# Makes the recorded runs of bench/ anew from their input scripts: each
# script becomes a raw recording, and replaying that with --record writes a
# real recording with the game-state checksums of the current build. Run it
# after a change to the game or a level that is meant to change the runs.
#
# Each run starts in a fresh folder holding only the game's data (and the
# loose test level), like the replay tests: the game-over runs also start
# with bench/low-hiscores.dat as their hiscores.dat, a table of ten player
# rows (ROW0 to ROW9) scoring 9 down to 0, so that a score of 1 enters it;
# the closing run starts with a savegame.dat of 16 completed levels (mask
# 0x1234).
# usage: bench/remake-recording.sh [BUILD_DIR [NAME...]]
#        NAME: testlevel newgame gameover-no gameover-yes closing (default: all)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
shift || true
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(testlevel newgame gameover-no gameover-yes closing)
raw=$(mktemp /tmp/kwimp-raw-XXXXXX.rec)
work=$(mktemp -d /tmp/kwimp-remake-XXXXXX)
trap 'rm -rf "$raw" "$work"' EXIT
for name in "${names[@]}"; do
  rm -rf "${work:?}"/*
  ln -s "$build/game/data" "$work/data"
  ln -s "$build/game/mapsen" "$work/mapsen"
  case $name in
    gameover-*) cp bench/low-hiscores.dat "$work/hiscores.dat" ;;
    closing) printf '\x12\x24\x34\x02' >"$work/savegame.dat" ;;
  esac
  "$build/tools/mkrec/mkrec" "bench/$name.txt" "$raw"
  (cd "$work" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/game/kwimp" --timedemo "$raw" --record "$OLDPWD/bench/$name.rec")
  echo "wrote bench/$name.rec"
done
