#!/usr/bin/env bash
# The ARM game in a real window: the cross build's game, run in the emulator
# (KWIMP_EMULATOR), plays a recorded run in an enlarged window under Xvfb,
# and every frame it presents is the frame the native game presents at the
# same point of the same run, compared exactly by the frame log's pixel
# hashes. (That a window shows its work surface exactly is the intro screen
# test, which runs in the cross build too.)
# usage: arm_window.sh KWIMP GAME_DIR NATIVE_GAME_DIR RECORDING
set -euo pipefail
kwimp=$1 game=$2 native=$3 recording=$4
work=$(mktemp -d /tmp/kwimp-armwin-XXXXXX)
n=$((100 + RANDOM % 400))
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "arm window: $*"; exit 1; }
for who in native arm; do
  mkdir "$work/$who"
done
ln -s "$native/data" "$work/native/data"
ln -s "$native/mapsen" "$work/native/mapsen"
ln -s "$game/data" "$work/arm/data"
ln -s "$game/mapsen" "$work/arm/mapsen"

(cd "$work/native" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy KWIMP_FRAME_LOG="$work/native.frames" \
  "$native/kwimp" --timedemo "$recording") >"$work/native.txt" 2>&1 || fail "the native replay failed: $(tail -3 "$work/native.txt")"

Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$n"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start on $DISPLAY"
(cd "$work/arm" && SDL_AUDIODRIVER=dummy KWIMP_FRAME_LOG="$work/arm.frames" \
  ${KWIMP_EMULATOR:-} "$kwimp" --scale 2 --timedemo "$recording") >"$work/arm.txt" 2>&1 || fail "the ARM replay failed: $(tail -3 "$work/arm.txt")"
grep -q "replay in sync to the last frame" "$work/arm.txt" || fail "the ARM replay is out of sync: $(tail -3 "$work/arm.txt")"
frames=$(wc -l <"$work/native.frames")
[ "$frames" -gt 100 ] || fail "only $frames frames were presented"
if ! cmp -s "$work/native.frames" "$work/arm.frames"; then
  diff "$work/native.frames" "$work/arm.frames" | head -n 4
  fail "the ARM game in a window presents other pixels than the native game"
fi
echo "arm window: $frames presented frames, each the native game's pixel for pixel"
