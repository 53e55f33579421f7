#!/bin/bash
# Starts KWIMP on a Linux handheld, full screen, from the port folder this
# script lies in: the game for this machine (kwimp.aarch64 or kwimp.armhf,
# by `uname -m`, or by KWIMP_ARCH when that is set), with the libraries the
# firmware may lack from libs.<arch>/. The settings, hiscores and saved game
# stay in conf/ inside the port folder; nothing is written outside it.
# Arguments are passed on to the game. KWIMP_EMULATOR, when set, is put in
# front of the game (to run it in an emulator on another machine).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
arch=${KWIMP_ARCH:-$(uname -m)}
case "$arch" in
  aarch64 | arm64) arch=aarch64 ;;
  armhf | armv7* | armv8l | arm) arch=armhf ;;
  *) echo "Kwimp.sh: no KWIMP for this machine ($arch); there are aarch64 and armhf" >&2; exit 1 ;;
esac
[ -x "$here/kwimp.$arch" ] || { echo "Kwimp.sh: $here/kwimp.$arch is missing" >&2; exit 1; }
# The game reads data/ and mapsen/ and keeps its three files in the folder it
# is started from.
mkdir -p "$here/conf"
ln -sfn ../data "$here/conf/data"
ln -sfn ../mapsen "$here/conf/mapsen"
cd "$here/conf"
export LD_LIBRARY_PATH="$here/libs.$arch${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
# shellcheck disable=SC2086  # the emulator is a command with its arguments
exec ${KWIMP_EMULATOR:-} "$here/kwimp.$arch" -fs "$@"
