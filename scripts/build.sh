#!/usr/bin/env bash
# Configures and builds one build folder.
# usage: scripts/build.sh [release|sanitize|aarch64|armhf]
#   release   g++, optimised with debug info, in build/ (the playable game folder is build/game)
#   sanitize  clang with AddressSanitizer, UndefinedBehaviorSanitizer and the fuzz targets, in build-san/
#   aarch64   cross build for 64-bit ARM, in build-aarch64/; armhf: 32-bit ARM, in build-armhf/.
#             Against a sysroot of Debian's arm packages (scripts/sysroot.sh), with the content
#             tools of the release build in build/ (built first when missing); tests run in qemu.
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
  aarch64 | armhf)
    dir=build-$kind
    [ "$kind" = aarch64 ] && arch=arm64 || arch=armhf
    sysroot=$(scripts/sysroot.sh "$arch")
    if [ ! -f build/KwimpHostTools.cmake ]; then
      "$0" release
    fi
    cmake -S . -B "$dir" -G Ninja -DKWIMP_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-$kind.cmake" -DKWIMP_SYSROOT="$sysroot" -DKWIMP_HOST_TOOLS="$PWD/build" >/dev/null
    ;;
  *)
    echo "usage: $0 [release|sanitize|aarch64|armhf]" >&2
    exit 1
    ;;
esac
cmake --build "$dir" -j "$jobs"
