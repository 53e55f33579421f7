#!/usr/bin/env bash
# Plays one level's input script (bench/levelNN.txt) in test mode with that
# level as the loose test level, headless, and writes the game's state log:
# one line per frame of game logic,
#   poll P level L k K x y dy alive dying stars lives score step workflow
# where K is the level frame (poll P is level frame P - 6). The last lines
# of the log are printed; in test mode the run stops where the level ends,
# so a log that stops before the script's end means the door (or the last
# life) ended it. Used to make and check the level scripts.
# usage: bench/try-level.sh NN [BUILD_DIR [LOG]]
set -euo pipefail
cd "$(dirname "$0")/.."
level=$((10#$1))
build=$(cd "${2:-build}" && pwd)
log=${3:-/tmp/kwimp-level$1.log}
# The level catalogue's order, from the build's list of level sources.
read -r -a stems <<<"$(awk '/^set\(LEVEL_STEMS/,/\)/' assets/levels/CMakeLists.txt | tr -d '()' | tr -s ' \n' ' ' | sed 's/^set *LEVEL_STEMS //')"
[ "$level" -ge 1 ] && [ "$level" -le 16 ] || { echo "level must be 1 to 16" >&2; exit 1; }
script=$(printf 'bench/level%02d.txt' "$level")
work=$(mktemp -d /tmp/kwimp-try-XXXXXX)
trap 'rm -rf "$work"' EXIT
ln -s "$build/game/data" "$work/data"
mkdir "$work/mapsen"
"$build/tools/levels/mklevel" --legend assets/levels/legend.txt -o "$work/mapsen/test.bin" \
  "assets/levels/${stems[$level]}.txt"
"$build/tools/mkrec/mkrec" "$script" "$work/run.rec"
rm -f "$log"
(cd "$work" && KWIMP_STATE_LOG="$log" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$build/game/kwimp" --timedemo run.rec >/dev/null) || true
tail -n 3 "$log"
end_poll=$(awk '$1 == "end" { print $3 }' "$script")
last_poll=$(tail -n 1 "$log" | awk '{ print $2 }')
if [ "$last_poll" -lt "$end_poll" ]; then
  echo "the level ended at poll $last_poll (before the script's end at $end_poll)"
else
  echo "the level did not end"
fi
