#!/usr/bin/env bash
# A soak run: the random player (tools/randplay) plays the game for a number
# of frames from a seed and records the run; the sanitizer build's game then
# replays that recording headless, as fast as its logic allows, checking
# every frame's game state against the recording. Reports the frames, the
# screens visited and the levels reached, the peak resident memory of each
# tenth of the replay (flat from the second tenth to the last), and any
# sanitizer report. A failing soak leaves its recording behind:
#   kwimp --replay soak.rec   (in a folder with the game's data)
# plays the failure again.
#
# usage: bench/soak.sh [-s SEED] [-f FRAMES] [-d] [-g GAME_DIR] [-p RANDPLAY] [-o FOLDER]
#   -s SEED      seed of the random player (default 1)
#   -d           replay with --timedemo, drawing every frame (default
#                --fastreplay, which draws nothing)
#   -f FRAMES    frames to play (default 1000000)
#   -g GAME_DIR  the game folder whose kwimp replays (default build-san/game)
#   -p RANDPLAY  the random player (default build/tools/randplay/randplay when
#                built, else the one of build-san)
#   -o FOLDER    where the run's folder, recording and logs go (default: a
#                new folder under /tmp, removed when the soak passes)
# Exit status 0 when the replay stayed in sync to its end, no sanitizer
# reported anything and (in soaks of 200000 frames or more) the memory
# stayed flat; 1 otherwise. ASan's quarantine of freed memory is held to
# 16 MB, so that the resident memory shows the game's own.
set -uo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

seed=1
frames=1000000
game=build-san/game
player=
out=
mode=--fastreplay
while getopts "s:f:dg:p:o:" opt; do
  case $opt in
    s) seed=$OPTARG ;;
    d) mode=--timedemo ;;
    f) frames=$OPTARG ;;
    g) game=$OPTARG ;;
    p) player=$OPTARG ;;
    o) out=$OPTARG ;;
    *) sed -n '2,/^set /p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
if [ -z "$player" ]; then
  player=build/tools/randplay/randplay
  [ -x "$player" ] || player=build-san/tools/randplay/randplay
fi
game=$(cd "$game" && pwd) || exit 1
player=$(cd "$(dirname "$player")" && pwd)/$(basename "$player")
[ -x "$game/kwimp" ] && [ -x "$player" ] || { echo "soak: no $game/kwimp or $player (build them first)" >&2; exit 1; }

keep=1
if [ -z "$out" ]; then
  out=$(mktemp -d /tmp/kwimp-soak.XXXXXX)
  keep=0
fi
mkdir -p "$out/run"
rm -f "$out/run/kwimp.cfg" "$out/run/hiscores.dat" "$out/run/savegame.dat"  # each run starts afresh
ln -sfn "$game/data" "$out/run/data"
ln -sfn "$game/mapsen" "$out/run/mapsen"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

echo "== playing $frames frames with seed $seed ($player)"
if ! (cd "$out/run" && ${KWIMP_EMULATOR:-} "$player" "$seed" "$frames" ../soak.rec "$repo/bench" >../play.txt 2>&1); then
  cat "$out/play.txt"
  echo "soak: the random player failed (seed $seed); see $out" >&2
  exit 1
fi
cat "$out/play.txt"
rm -f "$out/run/kwimp.cfg" "$out/run/hiscores.dat" "$out/run/savegame.dat"

# The replay's state log goes through a pipe into a summary, not to disk.
mkfifo "$out/state.fifo"
awk '
  $3 == "screen" { screens[$4]++ }
  $3 == "level" {
    frames++
    if ($4 > 0) levels[$4] = 1
    if ($4 == 0) { title++; if ($NF == -3) hiscorepage++; if ($NF == -4) optionspage++ }
  }
  END {
    s = ""; n = 0
    for (l = 1; l <= 16; l++) if (l in levels) { s = s " " l; n++ }
    printf "game frames %d; title frames %d (hiscore page %d, options page %d)\n", frames, title, hiscorepage, optionspage
    printf "levels reached (%d):%s\n", n, s
    printf "screens:"; for (k in screens) printf " %s %d", k, screens[k]; printf "\n"
  }' <"$out/state.fifo" >"$out/summary.txt" &
summary=$!

echo "== replaying it in $game ($mode)"
(cd "$out/run" && ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=16 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS=suppressions="$repo/tests/lsan.supp" KWIMP_STATE_LOG="$out/state.fifo" \
  exec ${KWIMP_EMULATOR:-} "$game/kwimp" "$mode" ../soak.rec >../replay.txt 2>&1) &
replay=$!
# Resident memory, sampled twice a second: kB per sample.
: >"$out/rss.txt"
while kill -0 "$replay" 2>/dev/null; do
  awk '/^VmRSS:/ { print $2 }' "/proc/$replay/status" 2>/dev/null >>"$out/rss.txt"
  sleep 0.5
done
wait "$replay"
status=$?
# A replay that never opened the state log leaves the summary waiting for a writer.
if kill -0 "$summary" 2>/dev/null; then
  exec 3<>"$out/state.fifo"
  exec 3>&-
fi
wait "$summary"
cat "$out/replay.txt" "$out/summary.txt"

ok=1
[ "$status" -eq 0 ] || { echo "soak: the replay ended with status $status"; ok=0; }
grep -q "replay in sync to the last frame" "$out/replay.txt" || { echo "soak: the replay was not in sync to its end"; ok=0; }
if grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$out/replay.txt"; then
  echo "soak: a sanitizer reported an error"
  ok=0
fi
# The peak of each tenth of the replay. The first tenth holds the start-up
# and the first visits of levels and pages; flat means the last tenth holds
# no more than the second one, give or take 5% (at least 4 MB). Only a long
# soak has tenths that each span many levels.
samples=$(wc -l <"$out/rss.txt")
if [ "$samples" -ge 20 ]; then
  peaks=$(awk -v n="$samples" '{ t = int((NR - 1) * 10 / n); if ($1 > p[t]) p[t] = $1 }
    END { for (t = 0; t < 10; t++) printf "%d ", p[t] / 1024 }' "$out/rss.txt")
  echo "peak resident memory per tenth of the replay, MB: $peaks($samples samples)"
  second=$(echo "$peaks" | awk '{ print $2 }')
  last=$(echo "$peaks" | awk '{ print $10 }')
  margin=$((second / 20 > 4 ? second / 20 : 4))
  if [ "$last" -gt $((second + margin)) ]; then
    echo "soak: the resident memory grew from $second MB to $last MB"
    [ "$frames" -lt 200000 ] || ok=0
  else
    echo "resident memory flat: $second MB in the second tenth, $last MB in the last"
  fi
else
  echo "peak resident memory: too short a replay to compare ($samples samples, $(sort -n "$out/rss.txt" | tail -n 1) kB at most)"
fi

if [ "$ok" = 1 ]; then
  echo "soak passed"
  [ "$keep" = 1 ] || rm -rf "$out"
  exit 0
fi
echo "soak failed; the recording and logs are in $out"
exit 1
