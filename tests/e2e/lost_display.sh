#!/usr/bin/env bash
# The X server goes away under the running game: the game ends with status 1
# instead of hanging in the shutdown of the lost display.
# usage: lost_display.sh KWIMP GAME_DIR
set -euo pipefail
kwimp=$1 game=$2
work=$(mktemp -d /tmp/kwimp-lost-XXXXXX)
n=$((100 + RANDOM % 400))
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
xvfb_pid="" game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill -9 "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "lost display: $*"; echo "the game said: $(tail -5 "$work/out.txt" 2>/dev/null)"; exit 1; }
ln -s "$game/data" "$work/data"

Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$n"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start on :$n"
(cd "$work" && SDL_AUDIODRIVER=dummy exec ${KWIMP_EMULATOR:-} "$kwimp" --scale 1) >"$work/out.txt" 2>&1 &
game_pid=$!
timeout 30 xdotool search --sync --onlyvisible --name '^KWIMP$' >/dev/null || fail "no KWIMP window"
sleep 1

kill -9 "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""
start=$(date +%s%N)
# A hang guard, not a speed check: the game that hangs stays for good.
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$game_pid" 2>/dev/null && fail "the game is still running 5 s after its display went away"
status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
echo "lost display: the game ended with status 1 after $(( ($(date +%s%N) - start) / 1000000 )) ms"
