#!/usr/bin/env bash
# Sets up the machine, builds KWIMP and starts it from its game folder.
# Arguments are passed to the game (try -h).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh release
cd build/game
exec ./kwimp "$@"
