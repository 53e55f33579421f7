#!/usr/bin/env bash
# Writes the level report for the level sources and proof scripts of this
# tree, with the tools of an existing build: every assets/levels/<stem>.txt
# of the catalogue is compiled by that build's mklevel, then lvlreport
# replays bench/levelNN.txt on each and writes the table and its targets.
# Quicker than a rebuild while a level is being made; the build's own
# report (build/report/levels.txt) is the same table. KWIMP_EMULATOR, when
# set, runs the tools of a cross build.
# usage: bench/level-report.sh [BUILD_DIR [OUT_DIR]] [-- lvlreport options]
#   OUT_DIR defaults to /tmp/kwimp-report-$USER; the report is OUT_DIR/levels.txt
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
out=${2:-/tmp/kwimp-report-${USER:-me}}
shift $(($# >= 2 ? 2 : $#)) || true
[ "${1:-}" = "--" ] && shift
mkdir -p "$out/maps"
read -r -a stems <<<"$(awk '/^set\(LEVEL_STEMS/,/\)/' assets/levels/CMakeLists.txt | tr -d '()' | tr -s ' \n' ' ' | sed 's/^set *LEVEL_STEMS //')"
args=()
for n in $(seq 1 16); do
  stem=${stems[$n]}
  ${KWIMP_EMULATOR:-} "$build/tools/levels/mklevel" --legend assets/levels/legend.txt -o "$out/maps/$stem.bin" "assets/levels/$stem.txt"
  script=$(printf 'bench/level%02d.txt' "$n")
  [ -f "$script" ] || script=-
  args+=(--level "$stem" "$out/maps/$stem.bin" "$script")
done
status=0
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ${KWIMP_EMULATOR:-} "$build/tools/lvlreport/lvlreport" --text "$out/levels.txt" "$@" "${args[@]}" || status=$?
cat "$out/levels.txt"
exit $status
