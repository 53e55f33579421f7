#!/usr/bin/env bash
# Sets up the machine, builds KWIMP twice and runs every test:
#   1. g++ release build: unit tests, data checks with independent decoders,
#      the reproducible-build check and the end-to-end test;
#   2. clang build with AddressSanitizer and UndefinedBehaviorSanitizer: the
#      unit tests and recorded runs again (the whole-game run and the short
#      soak with --fastreplay), and each fuzz target for a short while;
#   3. cross builds for aarch64 and armhf against Debian's arm packages,
#      their tests run in qemu: the recorded runs in sync with the ones made
#      here, the data archives byte for byte the release build's; then the
#      handheld port package, unpacked and run through its launch script.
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

for arch in aarch64 armhf; do
  echo "== cross build ($arch, tests in qemu) =="
  scripts/build.sh "$arch"
  ctest --test-dir "build-$arch" --output-on-failure -j "$jobs"
done

echo "== the handheld port package, run through its launch script in qemu =="
scripts/port.sh
tests/dist/port_test.sh build-port/kwimp.zip build bench

echo "all tests passed in $(( $(date +%s) - start )) s"
