#!/usr/bin/env bash
# levelfile.sh - kwimp --level: a level played from its file reaches its door
# and says so in one line, and a file changed while it plays is reloaded, or
# refused with the old level playing on.
# usage: levelfile.sh KWIMP MKREC GAME_DIR BENCH_DIR
set -euo pipefail
kwimp=$1 mkrec=$2 game=$3 bench=$4
run=${KWIMP_EMULATOR:-}
work=$(mktemp -d)
game_pid=
cleanup() {
  if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

cp "$game/mapsen/test.bin" "$work/mine.bin"
# The game's data, but a music archive cut short: the game says so once and plays on.
mkdir -p "$work/play/data"
for archive in "$game"/data/*.vxa; do ln -s "$(cd "$(dirname "$archive")" && pwd)/$(basename "$archive")" "$work/play/data/"; done
rm "$work/play/data/music.vxa"
head -c 3000 "$game/data/music.vxa" >"$work/play/data/music.vxa"

# The test level's proof input, played through --level as level 3: the door
# line, then the level again, left through the quit question.
cat > "$work/door.txt" <<SCRIPT
test 1
include $bench/testlevel.txt from 1 shift 0
tap Escape at 3000
tap Left at 3010
end at 3100
SCRIPT
$run "$mkrec" "$work/door.txt" "$work/door.rec"
(cd "$work/play" && $run "$kwimp" --level "$work/mine.bin" --as 3 --fastreplay "$work/door.rec" >"$work/out" 2>"$work/err") ||
  fail "the replay ended with status $?: $(cat "$work/out" "$work/err")"
[ "$(grep -c "music.vxa.*the game plays on without that music" "$work/err")" = 1 ] ||
  fail "the damaged music archive was not told once: $(cat "$work/err")"
grep -q "^door: $work/mine.bin as level 3, time left [0-9]* frames ([0-9]* s), items [1-9][0-9]*, lives lost 0, frames [0-9]*$" "$work/out" ||
  fail "no door line: $(cat "$work/out")"

# A missing file and a broken one are refused at the start with the reason.
for bad in missing broken; do
  [ $bad = broken ] && head -c 100 "$work/mine.bin" >"$work/broken.bin"
  status=0
  (cd "$work/play" && $run "$kwimp" --level "$work/$bad.bin" --set classic >"$work/out" 2>"$work/err") || status=$?
  [ $status = 1 ] || fail "--level $bad.bin ended with status $status"
  grep -q "^Can't load file: $work/$bad.bin$" "$work/out" || fail "$bad: stdout was $(cat "$work/out")"
  grep -q "^kwimp: $work/$bad.bin: " "$work/err" || fail "$bad: stderr was $(cat "$work/err")"
done

# Live: the figure stands at the start while its level, a source compiled by
# the game itself, changes under it.
level() {  # the row with the item, the row with the door's top
  for _ in 1 2 3 4 5 6 7 8; do echo "........................"; done
  echo "$2"
  echo "$1"
  echo "========================"
  echo "########################"
}
level "....*...............{}.." "....................().." >"$work/mine.txt"
(cd "$work/play" && exec $run "$kwimp" --level "$work/mine.txt" --set deluxe >"$work/out" 2>"$work/err") &
game_pid=$!
wait_for() {  # pattern: up to 20 s for it to appear on standard error
  for _ in $(seq 200); do
    grep -qF "$1" "$work/err" && return 0
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended early: $(cat "$work/out" "$work/err")"
    sleep 0.1
  done
  fail "waited for '$1' in vain: $(cat "$work/err")"
}
sleep 2
# Another level: the item a cell further on.
level ".....*..............{}.." "....................().." >"$work/new.txt"
mv "$work/new.txt" "$work/mine.txt"
wait_for "mine.txt changed; the level starts again at its restart point"
# A door cut in half is refused where it stands; the old level plays on.
level ".....*..............{}.." "....................(..." >"$work/new.txt"
mv "$work/new.txt" "$work/mine.txt"
wait_for "mine.txt:9:21: a door is written ( ) over { }; this ( lacks its other three cells; the level as it was plays on"
kill -0 "$game_pid" || fail "the game ended on a refused level"
kill -TERM "$game_pid"
wait "$game_pid" || true
game_pid=
echo "ok"
