#!/usr/bin/env bash
# SIGINT, SIGTERM and SIGHUP end a running game through its exit sequence:
# the configuration is written whole, and the process ends by the signal.
# usage: signals.sh KWIMP GAME_DIR
set -euo pipefail
kwimp=$1 game=$2
work=$(mktemp -d /tmp/kwimp-signals-XXXXXX)
pid=""
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "signals: $*"; exit 1; }
ln -s "$game/data" "$work/data"

for signal in INT TERM HUP; do
  rm -f "$work/kwimp.cfg" "$work/frames.txt"
  printf 'sfx_volume=40\n' >"$work/kwimp.cfg"
  (cd "$work" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy KWIMP_FRAME_LOG="$work/frames.txt" exec ${KWIMP_EMULATOR:-} "$kwimp") \
    >"$work/out.txt" 2>&1 &
  pid=$!
  # Wait until the intro screens are being drawn.
  for _ in $(seq 300); do [ -s "$work/frames.txt" ] && break; sleep 0.1; done
  [ -s "$work/frames.txt" ] || fail "the game drew no frame: $(cat "$work/out.txt")"
  kill -s "$signal" "$pid"
  # A hang guard, not a speed check: a game that ignores the signal stays.
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "SIG$signal did not end the game"
  status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq $((128 + $(kill -l "$signal"))) ] || fail "SIG$signal: exit status $status, expected the signal's own"
  grep -qx 'sfx_volume=40' "$work/kwimp.cfg" || fail "SIG$signal: the configuration was not written back: $(cat "$work/kwimp.cfg")"
  grep -q '^k_right=' "$work/kwimp.cfg" || fail "SIG$signal: the configuration is cut short"
  [ ! -e "$work/kwimp.cfg.tmp" ] || fail "SIG$signal: a half-written configuration is left"
  echo "signals: SIG$signal ends the game with the configuration written"
done
