#!/usr/bin/env bash
# Makes bench/testlevel.rec anew from bench/testlevel.txt: the input script
# becomes a raw recording, and replaying that with --record writes a real
# recording with the game-state checksums of the current build. Run it after
# a change to the game or the test level that is meant to change the run.
# usage: bench/remake-recording.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
raw=$(mktemp /tmp/kwimp-raw-XXXXXX.rec)
trap 'rm -f "$raw"' EXIT
"$build/tools/mkrec/mkrec" bench/testlevel.txt "$raw"
(cd "$build/game" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./kwimp --timedemo "$raw" --record "$PWD/../../bench/testlevel.rec")
echo "wrote bench/testlevel.rec"
