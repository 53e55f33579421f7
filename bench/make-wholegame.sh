#!/usr/bin/env bash
# Writes bench/wholegame.txt, the input script of a whole game, from the
# sixteen level scripts: each level is taken from its script's poll 187 on,
# shifted to where that level begins in the game. Where a level begins
# depends on the door frames of the levels before it, which each level
# script names in its first comment lines ("... at level frame K"), so run
# this again after a change to a level script that moves its door frame.
# usage: bench/make-wholegame.sh
set -euo pipefail
cd "$(dirname "$0")"
trap 'rm -f wholegame.txt.tmp' EXIT

door_frame() {
  sed -n '1,/^[^#]/p' "$1" | tr -d '#' | tr -s ' \n' '  ' | grep -oE 'level frame [0-9]+' | head -n 1 | awk '{ print $3 }' || true
}

{
  cat <<'EOF'
# A whole game from the start of the program: the intro screens, the title,
# NEW GAME, the story screen, all 16 levels played from their level scripts
# (every item, no life lost), the closing screen, the name KWIMP entered
# into the hiscore table, and the program left from the title. Starts in a
# folder without hiscores.dat or savegame.dat; tests/game/wholegame_test.cpp
# turns it into a recording and plays it. Written by make-wholegame.sh.
#
# Level N begins at poll S(N): S(1) = 322 and S(N + 1) = S(N) + D(N) + 361,
# where D(N) is the level frame at which its script walks into the door and
# 361 the frames of the end-of-level screen. A level script's poll p is its
# level frame p - 6, so it is taken from poll 187 on, shifted by S(N) - 6.
test 0
tap Start at 240
tap Start at 250
tap Start at 260
tap Start at 270
tap Left at 280
tap Start at 300
tap Start at 310
tap Start at 320
EOF
  start=322
  for n in $(seq -w 1 16); do
    door=$(door_frame "level$n.txt")
    [ -n "$door" ] || { echo "level$n.txt names no door frame" >&2; exit 1; }
    echo "# Level $((10#$n)): frames 0 to $door at polls $start to $((start + door))."
    echo "include level$n.txt from 187 shift $((start - 6))"
    start=$((start + door + 361))
  done
  cat <<EOF
# The closing screen from poll $start: START ends it, and the score enters
# the hiscore table. Name entry: a control held for n polls acts n times
# (the entry waits 10 frames between acts without polling). K (10 up from
# A), W (5 down: blank, Z, Y, X, W), I (8 up), M (12 up), P (15 up), START.
EOF
  p=$((start + 10))
  echo "tap Start at $p"
  p=$((p + 2))
  first=1
  for step in Up:10 Down:5 Up:8 Up:12 Up:15; do
    if [ $first = 0 ]; then
      echo "hold Right from $p to $((p + 1))"
      p=$((p + 2))
    fi
    first=0
    echo "hold ${step%:*} from $p to $((p + ${step#*:}))"
    p=$((p + ${step#*:} + 1))
  done
  echo "hold Start from $p to $((p + 2))"
  p=$((p + 40))
  echo "# Back on the title: leave the program."
  echo "tap Escape at $p"
  echo "end at $((p + 1))"
} >wholegame.txt.tmp
mv wholegame.txt.tmp wholegame.txt
echo "wrote bench/wholegame.txt"
