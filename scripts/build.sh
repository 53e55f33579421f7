#!/usr/bin/env bash
# Configures and builds one build folder.
# usage: scripts/build.sh [release|sanitize]
#   release   g++, optimised with debug info, in build/ (the playable game folder is build/game)
#   sanitize  clang with AddressSanitizer, UndefinedBehaviorSanitizer and the fuzz targets, in build-san/
set -euo pipefail
cd "$(dirname "$0")/.."

kind=${1:-release}
jobs=$(nproc 2>/dev/null || echo 2)
case "$kind" in
  release)
    dir=build
    cmake -S . -B "$dir" -G Ninja -DKWIMP_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc >/dev/null
    ;;
  sanitize)
    dir=build-san
    cmake -S . -B "$dir" -G Ninja -DKWIMP_WERROR=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
      -DKWIMP_SANITIZE=ON -DKWIMP_FUZZ=ON >/dev/null
    ;;
  *)
    echo "usage: $0 [release|sanitize]" >&2
    exit 1
    ;;
esac
cmake --build "$dir" -j "$jobs"
