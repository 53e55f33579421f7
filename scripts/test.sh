#!/usr/bin/env bash
# Sets up the machine, builds KWIMP twice and runs every test:
#   1. g++ release build: unit tests, data checks with independent decoders,
#      the reproducible-build check and the end-to-end test;
#   2. clang build with AddressSanitizer and UndefinedBehaviorSanitizer: the
#      unit tests and recorded runs again (the whole-game run and the short
#      soak with --fastreplay), and each fuzz target for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
start=$(date +%s)

scripts/setup.sh

echo "== release build (g++) =="
scripts/build.sh release
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== sanitizer build (clang, ASan + UBSan, fuzzing) =="
scripts/build.sh sanitize
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-san --output-on-failure -j "$jobs"

echo "all tests passed in $(( $(date +%s) - start )) s"
