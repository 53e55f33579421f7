#!/usr/bin/env bash
# The game on a handheld, measured as far as this machine can:
# - under qemu, for aarch64 and armhf: the test level's timedemo against the
#   yardstick frame loop (bench/framefloor) of the same cross build, both in
#   the emulator, as a ratio (the emulator slows both alike);
# - natively, with callgrind: the instructions a frame of play costs on the
#   handheld's path: the game's logic, input and drawing into its 16-bit
#   work surface, and presenting it to a 16-bit console framebuffer, which is
#   a copy of the same format (bench/consolecopy), nothing to convert; and
#   the instructions a second of music costs the mixer (musicplay, 5 s of
#   the busiest level tune);
# - from them, the frame time and the share of a core on a 1 GHz in-order
#   ARM core, taking a cautious 0.5 instructions a cycle for such a core.
# usage: bench/handheld.sh [ROUNDS]      (the release and both cross builds must exist)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-3}
out=$(mktemp -d /tmp/kwimp-handheld-XXXXXX)
trap 'rm -rf "$out"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
repo=$PWD
testlevel=$repo/bench/testlevel.rec
fps() { sed -n 's/.*: \([0-9.]*\) frames per second.*/\1/p' | tail -1; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
run_folder() {  # run_folder BUILD
  rm -rf "$out/run" && mkdir "$out/run"
  ln -s "$1/game/data" "$out/run/data"
  ln -s "$1/game/mapsen" "$out/run/mapsen"
}

printf '%-44s %10s %10s %7s\n' "under qemu (frames per second)" "game" "yardstick" "ratio"
for arch in aarch64 armhf; do
  [ $arch = aarch64 ] && debarch=arm64 qemu=qemu-aarch64-static || debarch=armhf qemu=qemu-arm-static
  sysroot=$(scripts/sysroot.sh "$debarch")
  build=$PWD/build-$arch
  : >"$out/game.txt"
  : >"$out/floor.txt"
  for _ in $(seq "$rounds"); do
    run_folder "$build"
    (cd "$out/run" && "$qemu" -L "$sysroot" "$build/game/kwimp" --timedemo "$testlevel" | fps) >>"$out/game.txt"
    "$qemu" -L "$sysroot" "$build/bench/framefloor" "$build/game" 919 | fps >>"$out/floor.txt"
  done
  game=$(median <"$out/game.txt") floor=$(median <"$out/floor.txt")
  printf '%-44s %10s %10s %7s\n' "timedemo of the test level, $arch" "$game" "$floor" "$(awk -v a="$game" -v b="$floor" 'BEGIN { printf "%.3f", a / b }')"
done

# Instructions per frame of play, natively.
run_folder "$PWD/build"
(cd "$out/run" && valgrind --tool=callgrind --callgrind-out-file="$out/game.cg" "$repo/build/game/kwimp" --timedemo "$testlevel" >/dev/null 2>&1)
callgrind_annotate --inclusive=yes --tree=calling --threshold=100 "$out/game.cg" >"$out/game.ann" 2>/dev/null
cost() {  # cost FUNCTION [CALLER]: inclusive instructions
  awk -v f="$1" -v c="${2:-}" '
    /^ *[0-9,]+ .*\*  / { inside = c != "" && index($0, c) }
    c == "" && /\*  / && index($0, f) { gsub(",", "", $1); print $1; exit }
    c != "" && inside && />  / && index($0, f) { gsub(",", "", $1); print $1; exit }' "$out/game.ann"
}
frames=$(grep -c '^G ' "$testlevel")
logic=$(( ($(cost 'kw::updateAnims(') + $(cost 'kw::updateMonsters(') + $(cost 'kw::walk(')) / frames ))
input=$(( $(cost 'kw::checkKey(') / frames ))
draw=$(( ($(cost 'kw::drawScreen(') - $(cost 'kw::flipScreen(' 'kw::drawScreen(') - $(cost 'kw::controlFPS(' 'kw::drawScreen(')) / frames ))
valgrind --tool=callgrind --callgrind-out-file="$out/copy.cg" build/bench/consolecopy 200 >/dev/null 2>&1
copy=$(callgrind_annotate --inclusive=yes --tree=calling "$out/copy.cg" 2>/dev/null | awk '/=> .*SDL_UpperBlit/ { gsub(",", "", $1); print int($1 / 200); exit }')
tune=build/assets/music/ramparts.xm
valgrind --tool=callgrind --callgrind-out-file="$out/mix.cg" build/tools/music/musicplay "$tune" 5 >/dev/null 2>&1
idle_cg() { awk '/^summary:/ { print $2 }' "$1"; }
valgrind --tool=callgrind --callgrind-out-file="$out/mix0.cg" build/tools/music/musicplay "$tune" 0 >/dev/null 2>&1 || true
mix=$(( ($(idle_cg "$out/mix.cg") - $(idle_cg "$out/mix0.cg")) / 5 ))
frame=$((logic + input + draw + copy))
echo
printf '%-60s %12s\n' "instructions per frame of play on the handheld's path" ""
printf '%-60s %12s\n' "  logic (animations, monsters, figure)" "$logic"
printf '%-60s %12s\n' "  input" "$input"
printf '%-60s %12s\n' "  drawing into the 16-bit work surface" "$draw"
printf '%-60s %12s\n' "  presenting: a 16-bit copy to a 16-bit console" "$copy"
printf '%-60s %12s\n' "  a frame in all" "$frame"
printf '%-60s %12s\n' "the mixer, instructions a second ($(basename "$tune"))" "$mix"
awk -v f="$frame" -v m="$mix" 'BEGIN {
  ipc = 0.5; hz = 1e9
  printf "%-60s %12.2f\n", "frame time on a 1 GHz in-order core, ms (goal < 2)", f / ipc / hz * 1000
  printf "%-60s %12.1f\n", "the whole game at 60 frames a second, % of that core (goal < 20)", (f * 60 + m) / ipc / hz * 100
}'
