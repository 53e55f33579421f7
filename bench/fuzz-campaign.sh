#!/usr/bin/env bash
# A fuzzing campaign: runs every fuzz target (or the ones named) of the
# sanitizer build one after another, each until it has run a number of
# executions or for a given time, whichever comes first. The corpus each
# target grows is kept outside the repository and taken up again by the
# next campaign; the seeds under fuzz/corpus are only read. Every crash,
# leak, timeout or out-of-memory input is minimised next to it. At the end
# a table shows per target: seconds, executions, coverage (edges and
# features), corpus entries before and after, new entries, and crashes.
#
# usage: bench/fuzz-campaign.sh [-m MINUTES] [-r RUNS] [-t SECONDS] [-o FOLDER] [TARGET...]
#   -m MINUTES  time per target (default 10)
#   -r RUNS     executions per target at most (default 10000000)
#   -t SECONDS  an input that runs longer is reported as a timeout (default 10;
#               raise it on a machine busy with other work, where a niced
#               target can wait that long for the processor)
#   -o FOLDER   where corpora, logs and crashes go
#               (default ${XDG_CACHE_HOME:-~/.cache}/kwimp-fuzz)
#   TARGET      fuzz_vxa, fuzz_level, ... (default: every target)
# The targets run under "nice -n 10". Exit status 1 when any target found a
# crash.
set -uo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

minutes=10
runs=10000000
timeout=10
out=${XDG_CACHE_HOME:-$HOME/.cache}/kwimp-fuzz
while getopts "m:r:t:o:" opt; do
  case $opt in
    m) minutes=$OPTARG ;;
    r) runs=$OPTARG ;;
    t) timeout=$OPTARG ;;
    o) out=$OPTARG ;;
    *) sed -n '2,/^set /p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/fuzz_*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

if [ ! -f build-san/build.ninja ]; then
  nice -n 10 scripts/build.sh sanitize >/dev/null || exit 1
fi
nice -n 10 cmake --build build-san -j2 --target "${targets[@]}" >/dev/null || { echo "building the fuzz targets failed" >&2; exit 1; }

mkdir -p "$out/logs" "$out/crashes"
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1

count_files() { find "$1" -maxdepth 1 -type f 2>/dev/null | wc -l; }

# The last value libFuzzer printed for a key in its status lines ("cov: 123").
status_value() { grep -oE "$2: [0-9]+" "$1" | tail -n 1 | awk '{ print $2 }'; }
final_stat() { grep -oE "^stat::$2: *[0-9]+" "$1" | tail -n 1 | awk '{ print $2 }'; }

rows=()
found=0
for target in "${targets[@]}"; do
  exe=build-san/fuzz/$target
  seeds=fuzz/corpus/${target#fuzz_}
  corpus=$out/corpus/$target
  log=$out/logs/$target.log
  if [ ! -x "$exe" ] || [ ! -d "$seeds" ]; then
    echo "no fuzz target $target (or no seeds in $seeds)" >&2
    exit 1
  fi
  mkdir -p "$corpus"
  before=$(count_files "$corpus")
  touch "$out/logs/$target.start"
  echo "== $target: up to $runs executions or $minutes minutes (corpus $corpus, log $log)"
  start=$(date +%s)
  nice -n 10 "$exe" -max_total_time=$((minutes * 60)) -runs="$runs" -rss_limit_mb=2048 -timeout="$timeout" \
    -print_final_stats=1 -artifact_prefix="$out/crashes/$target-" "$corpus" "$repo/$seeds" >"$log" 2>&1
  status=$?
  seconds=$(( $(date +%s) - start ))
  after=$(count_files "$corpus")
  execs=$(final_stat "$log" number_of_executed_units)
  new=$(final_stat "$log" new_units_added)
  cov=$(status_value "$log" cov)
  ft=$(status_value "$log" ft)
  # The inputs this run left behind (crash-, leak-, timeout-, oom-...), each minimised.
  artifacts=$(find "$out/crashes" -maxdepth 1 -type f -name "$target-*" ! -name '*.min' ! -name '*.log' \
    -newer "$out/logs/$target.start")
  crashes=0
  for artifact in $artifacts; do
    crashes=$((crashes + 1))
    nice -n 10 "$exe" -minimize_crash=1 -runs=20000 -timeout="$timeout" -exact_artifact_path="$artifact.min" "$artifact" \
      >"$artifact.minimise.log" 2>&1
  done
  if [ "$status" -ne 0 ] && [ "$crashes" -eq 0 ]; then crashes="?(exit $status)"; fi
  [ "$crashes" != 0 ] && found=1
  rows+=("$(printf '| %-15s | %7s | %12s | %7s | %8s | %8s | %14s | %7s | %7s |' "$target" "$seconds" "${execs:-?}" \
    "${cov:-?}" "${ft:-?}" "$(( ${execs:-0} / (seconds > 0 ? seconds : 1) ))" "$before -> $after" "${new:-?}" "$crashes")")
done

echo
printf '| %-15s | %7s | %12s | %7s | %8s | %8s | %14s | %7s | %7s |\n' target seconds executions edges features "exec/s" corpus new crashes
printf '|%s|\n' "-----------------|---------|--------------|---------|----------|----------|----------------|---------|--------"
for row in "${rows[@]}"; do echo "$row"; done
echo "crashes and their minimised inputs: $out/crashes"

exit $found
