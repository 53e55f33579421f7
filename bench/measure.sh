#!/usr/bin/env bash
# Speed of the game on the recorded run of the test level (bench/testlevel.rec):
# the timedemo line, and the instructions per frame that callgrind counts for
# the game's logic and its drawing, with the dummy video and audio drivers.
# usage: bench/measure.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rec=$PWD/bench/testlevel.rec
out=$(mktemp -d /tmp/kwimp-bench-XXXXXX)
trap 'rm -rf "$out"' EXIT
cd "$build/game"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
./kwimp --timedemo "$rec" | grep 'frames per second'
valgrind --tool=callgrind --callgrind-out-file="$out/cg.out" ./kwimp --timedemo "$rec" >/dev/null 2>&1
frames=$(grep -c '^G ' "$rec")
callgrind_annotate --inclusive=yes --threshold=100 "$out/cg.out" 2>/dev/null >"$out/annotate.txt"
# Inclusive instructions of one function of the game.
cost() {
  awk -v f="$1" '!/=>/ && index($0, f) {gsub(",", "", $1); print $1; exit}' "$out/annotate.txt"
}
per() { echo $(( ${1:-0} / frames )); }
logic=$(( $(cost 'kw::updateAnims(') + $(cost 'kw::updateMonsters(') + $(cost 'kw::walk(') ))
input=$(cost 'kw::checkKey(')
draw=$(( $(cost 'kw::drawScreen(') - $(cost 'kw::flipScreen(') ))
present=$(cost 'kw::flipScreen(')
echo "$frames frames of play; instructions per frame:"
echo "  logic (animations, monsters, figure)  $(per "$logic")"
echo "  input (checkKey)                      $(per "$input")"
echo "  drawing into the work surface         $(per "$draw")"
echo "  presenting it (SDL_Flip through sdl12-compat and SDL2)  $(per "$present")"
