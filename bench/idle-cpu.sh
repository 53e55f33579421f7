#!/usr/bin/env bash
# Processor use of the game idling on an intro screen: replays bench/idle.txt
# at normal speed (headless) and prints the processor seconds against the
# wall-clock seconds.
# usage: bench/idle-cpu.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rec=$(mktemp /tmp/kwimp-idle-XXXXXX.rec)
trap 'rm -f "$rec"' EXIT
"$build/tools/mkrec/mkrec" bench/idle.txt "$rec"
cd "$build/game"
/usr/bin/time -f "%e s wall clock, %U s user + %S s system processor time" \
  env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./kwimp --replay "$rec" 2>&1 | grep -v '^replay'
