#!/usr/bin/env bash
# Speed, idle load, start-up and memory of the game, each figure beside its
# yardstick and its goal.
#
# The yardstick is bench/framefloor: the test level's play screen composed
# with SDL's blitters and flipped at 16 bits, with nothing else. The wall-clock
# figures are taken in several interleaved rounds (framefloor, the game's
# timedemo, its fast replay, its start-up, its idle load, then again), so a
# machine busy with other work disturbs the game and its yardstick alike;
# each figure is the median of its rounds. The instruction and allocation
# counts are exact and taken once.
#
# usage: bench/measure.sh [BUILD_DIR [KWIMP]]
#   BUILD_DIR  a release build (default build): its game data, bench/framefloor,
#              bench/flipwatch.so and tools/mkrec are used
#   KWIMP      the game to measure (default BUILD_DIR/game/kwimp); an older
#              build's executable gives the figures before a change
# environment: ROUNDS (default 3), IDLE_SECONDS (default 20)
# Needs valgrind, Xvfb and xdotool (scripts/setup.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
bench=$PWD/bench
build=$(cd "${1:-build}" && pwd)
kwimp=$(realpath "${2:-$build/game/kwimp}")
rounds=${ROUNDS:-3}
idle_seconds=${IDLE_SECONDS:-20}
floor=$build/bench/framefloor
watch=$build/bench/flipwatch.so
for f in "$kwimp" "$floor" "$watch" "$build/tools/mkrec/mkrec"; do
  [ -e "$f" ] || { echo "measure: $f is missing (build the targets kwimp framefloor flipwatch mkrec)" >&2; exit 1; }
done

out=$(mktemp -d /tmp/kwimp-measure-XXXXXX)
xvfb_pid="" game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$out"
}
trap cleanup EXIT

# The game runs in a folder of its own with links to the game's data.
mkdir "$out/run"
ln -s "$build/game/data" "$out/run/data"
ln -s "$build/game/mapsen" "$out/run/mapsen"
"$build/tools/mkrec/mkrec" "$bench/title-idle.txt" "$out/title-idle.rec"
testlevel=$bench/testlevel.rec
fast=0
"$kwimp" --help | grep -q -- --fastreplay && fast=1

n=$((100 + RANDOM % 400))
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# headless|windowed COMMAND...: runs it with the dummy video driver or in a window on the Xvfb display.
headless() { env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$@"; }
windowed() { env -u SDL_VIDEODRIVER DISPLAY=":$n" SDL_AUDIODRIVER=dummy "$@"; }
fps() { sed -n 's/.*seconds: \([0-9.]*\) frames per second.*/\1/p'; }
note() { echo "$2" >>"$out/$1.values"; }  # note FIGURE VALUE: one round's value
median() { [ -s "$out/$1.values" ] && sort -g "$out/$1.values" | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}' || echo "-"; }
clean_run() { rm -f "$out/run/kwimp.cfg" "$out/run/hiscores.dat" "$out/run/savegame.dat"; }

# Milliseconds from exec to the first presented frame, and the peak resident
# memory (kB) by then: flipwatch notes both and ends the game there.
startup() {  # startup headless|windowed FIGURE
  clean_run
  rm -f "$out/first.txt"
  local t0
  t0=$(date +%s%N)
  (cd "$out/run" && "$1" LD_PRELOAD="$watch" FLIPWATCH_FIRST=1 FLIPWATCH_OUT="$out/first.txt" "$kwimp" --scale 3 >/dev/null 2>&1) || true
  read -r _ _ _ t1 _ _ _ kb _ <"$out/first.txt"
  note "$2-ms" "$(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.1f", (b - a) / 1e6}')"
  note "$2-kb" "$kb"
}

# Percent of a core the game's process uses while it idles on the title menu.
idle() {  # idle headless|windowed FIGURE
  clean_run
  (cd "$out/run" && "$1" "$kwimp" --scale 3 --replay "$out/title-idle.rec") >/dev/null 2>&1 &
  local shell_pid=$!
  sleep 1
  game_pid=$(pgrep -P "$(pgrep -P "$shell_pid" | head -1)" -x kwimp || pgrep -P "$shell_pid" -x kwimp || true)
  sleep 7  # the intro screens; the menu is open from poll 300 (5 s) on
  local hz a b
  hz=$(getconf CLK_TCK)
  a=$(awk '{print $14 + $15}' "/proc/$game_pid/stat")
  sleep "$idle_seconds"
  b=$(awk '{print $14 + $15}' "/proc/$game_pid/stat")
  kill "$game_pid" 2>/dev/null || true
  wait "$shell_pid" 2>/dev/null || true
  game_pid=""
  note "$2" "$(awk -v a="$a" -v b="$b" -v hz="$hz" -v s="$idle_seconds" 'BEGIN {printf "%.1f", 100 * (b - a) / hz / s}')"
}

for round in $(seq "$rounds"); do
  echo "round $round of $rounds" >&2
  note floor-fps "$(headless "$floor" "$build/game" 3000 | fps)"
  clean_run
  note timedemo-fps "$(cd "$out/run" && headless "$kwimp" --timedemo "$testlevel" | fps)"
  if [ "$fast" = 1 ]; then
    note fast-fps "$(cd "$out/run" && headless "$kwimp" --fastreplay "$testlevel" | fps)"
  fi
  note peak-kb "$( (cd "$out/run" && headless /usr/bin/time -f '%M' "$kwimp" --timedemo "$testlevel" 2>&1 >/dev/null) | tail -1)"
  startup headless start-dummy
  startup windowed start-window
  idle headless idle-dummy
  idle windowed idle-window
done

# Instructions per frame, counted by callgrind on the test level's timedemo
# and on as many frames of the yardstick.
clean_run
(cd "$out/run" && headless valgrind --tool=callgrind --callgrind-out-file="$out/game.cg" "$kwimp" --timedemo "$testlevel" >/dev/null 2>&1)
(headless valgrind --tool=callgrind --callgrind-out-file="$out/floor.cg" "$floor" "$build/game" 919 >/dev/null 2>&1)
callgrind_annotate --inclusive=yes --tree=calling --threshold=100 "$out/game.cg" >"$out/game.txt" 2>/dev/null
callgrind_annotate --inclusive=yes --tree=calling --threshold=100 "$out/floor.cg" >"$out/floor.txt" 2>/dev/null
# Inclusive instructions of a function, or of its calls from one caller.
cost() {  # cost FILE FUNCTION [CALLER]
  awk -v f="$2" -v c="${3:-}" '
    /^ *[0-9,]+ .*\*  / { inside = c != "" && index($0, c) }
    c == "" && /\*  / && index($0, f) { gsub(",", "", $1); print $1; exit }
    c != "" && inside && />  / && index($0, f) { gsub(",", "", $1); print $1; exit }' "$1"
}
calls() {  # calls FILE FUNCTION: how often it was called
  awk -v f="$2" '/>  / && index($0, f) { s = $0; sub(/.*\(/, "", s); sub(/x\).*/, "", s); gsub(",", "", s); n += s } END { print n + 0 }' "$1"
}
frames=$(grep -c '^G ' "$testlevel")
g=$out/game.txt
logic=$(( $(cost "$g" 'kw::updateAnims(') + $(cost "$g" 'kw::updateMonsters(') + $(cost "$g" 'kw::walk(') ))
input=$(cost "$g" 'kw::checkKey(')
checksum=$(cost "$g" 'kw::gameStateHash(')
drawn=$(calls "$g" 'kw::drawScreen(')
draw=$(( $(cost "$g" 'kw::drawScreen(') - $(cost "$g" 'kw::flipScreen(' 'kw::drawScreen(') - $(cost "$g" 'kw::controlFPS(' 'kw::drawScreen(') ))
presents=$(calls "$g" 'kw::flipScreen(')
present=$(cost "$g" 'kw::flipScreen(')
# Everything the game does from its first frame on (the intro screens run
# before the game loop), against the yardstick's frame loop.
paced=$(awk '/^END / {print $3}' "$testlevel")
game_frames=$(( $(cost "$g" 'kw::runScreens(') + $(cost "$g" 'kw::run(') ))
floor_frames=$(( $(cost "$out/floor.txt" 'kw::drawScreen(') + $(cost "$out/floor.txt" 'SDL_Flip') ))
flip=$(cost "$out/floor.txt" 'SDL_Flip')
flips=$(calls "$out/floor.txt" 'SDL_Flip')

# What presented frames allocate: frames 300 to 800 of the test level's
# timedemo (all in play), headless and in a window.
allocations() {  # allocations headless|windowed
  rm -f "$out/alloc.txt"
  clean_run
  (cd "$out/run" && "$1" LD_PRELOAD="$watch" FLIPWATCH_FROM=300 FLIPWATCH_TO=800 FLIPWATCH_OUT="$out/alloc.txt" "$kwimp" --scale 3 --timedemo "$testlevel" >/dev/null 2>&1) || true
  awk '{print $NF}' "$out/alloc.txt" 2>/dev/null || echo "-"
}
# Instructions from exec to the first presented frame (all threads), which a
# busy machine does not disturb as it does the milliseconds.
clean_run
(cd "$out/run" && headless valgrind --tool=callgrind --callgrind-out-file="$out/start.%p.cg" --trace-children=yes \
  env LD_PRELOAD="$watch" FLIPWATCH_FIRST=1 FLIPWATCH_OUT="$out/first-cg.txt" "$kwimp" >/dev/null 2>&1) || true
start_instructions=$(for f in "$out"/start.*.cg; do awk '/^summary:/ {print $2}' "$f"; done | sort -n | tail -1)
alloc_dummy=$(allocations headless)
alloc_window=$(allocations windowed)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || b == 0) print "-"; else printf "%.3f", a / b }'; }
per() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) print "-"; else printf "%.0f", a / b }'; }
mib() { awk -v k="$1" 'BEGIN { if (k == "-") print "-"; else printf "%.1f", k / 1024 }'; }
row() { printf '%-58s %12s %12s %8s   %s\n' "$@"; }

floor_fps=$(median floor-fps)
flip_per=$(per "$flip" "$flips")
echo "KWIMP measured against bench/framefloor: $rounds interleaved rounds (medians), $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "game: $kwimp"
row "figure" "value" "yardstick" "ratio" "goal"
row "timedemo of the test level, frames per second (dummy)" "$(median timedemo-fps)" "$floor_fps" "$(ratio "$(median timedemo-fps)" "$floor_fps")" ">= 0.8 x yardstick"
row "the same by instructions: yardstick's per frame / the game's" "$(per "$game_frames" "$paced")" "$(per "$floor_frames" "$flips")" "$(ratio "$(per "$floor_frames" "$flips")" "$(per "$game_frames" "$paced")")" ">= 0.8"
row "fast replay of the test level, frames per second" "$( [ $fast = 1 ] && median fast-fps || echo -)" "$floor_fps" "$(ratio "$( [ $fast = 1 ] && median fast-fps || echo -)" "$floor_fps")" "well over 20000"
row "presenting a frame, instructions (dummy)" "$(per "$present" "$presents")" "$flip_per" "$(ratio "$(per "$present" "$presents")" "$flip_per")" "<= 1.5 x a plain SDL_Flip"
row "idle on the title menu, % of a core (dummy)" "$(median idle-dummy)" "" "" "<= 3"
row "idle on the title menu, % of a core (window under Xvfb)" "$(median idle-window)" "" "" "<= 10"
row "exec to the first presented frame, ms (dummy)" "$(median start-dummy-ms)" "" "" "<= 40"
row "  the same in instructions (callgrind)" "${start_instructions:--}" "" "" ""
row "peak resident memory by then, MiB (dummy)" "$(mib "$(median start-dummy-kb)")" "" "" "<= 20"
row "peak resident memory over the timedemo, MiB (dummy)" "$(mib "$(median peak-kb)")" "" "" ""
row "exec to the first presented frame, ms (window)" "$(median start-window-ms)" "" "" "report"
row "peak resident memory by then, MiB (window)" "$(mib "$(median start-window-kb)")" "" "" "report"
row "allocations per presented frame in play (dummy)" "$(ratio "$alloc_dummy" 500)" "" "" "0"
row "allocations per presented frame in play (window under Xvfb)" "$(ratio "$alloc_window" 500)" "" "" "0"
echo "instructions per frame on the test level ($frames frames of logic, $drawn drawn, $presents presented; callgrind):"
row "  logic (animations, monsters, figure)" "$(per "$logic" "$frames")" "" "" ""
row "  input (checkKey)" "$(per "$input" "$frames")" "" "" ""
row "  game-state checksum (only when recording or replaying)" "$(per "${checksum:-0}" "$frames")" "" "" ""
row "  drawing into the work surface" "$(per "$draw" "$drawn")" "$(per "$(cost "$out/floor.txt" 'kw::drawScreen(')" "$flips")" "$(ratio "$(per "$draw" "$drawn")" "$(per "$(cost "$out/floor.txt" 'kw::drawScreen(')" "$flips")")" ""
row "  presenting it (flipScreen)" "$(per "$present" "$presents")" "$flip_per" "$(ratio "$(per "$present" "$presents")" "$flip_per")" ""
