#!/usr/bin/env bash
# Makes the port package for Linux handhelds, build-port/kwimp.zip: a kwimp/
# folder with the launch script Kwimp.sh, port.json, gameinfo.xml,
# README.md, a screenshot, the game for aarch64 and armhf (kwimp.aarch64,
# kwimp.armhf), its data (data/, mapsen/), the libraries handheld firmwares
# may lack for each architecture (libs.aarch64/, libs.armhf/: sdl12-compat's
# SDL 1.2, SDL_mixer 1.2, tinyxml2 and every library they need that is not
# part of a firmware's base, from Debian's arm packages) and their licences.
# Builds what is missing first (scripts/build.sh release, aarch64, armhf).
# usage: scripts/port.sh
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-port
for kind in release aarch64 armhf; do
  scripts/build.sh "$kind"
done
rm -rf "$out"
port=$out/kwimp
mkdir -p "$port/licenses"
cp dist/port/Kwimp.sh dist/port/port.json dist/port/gameinfo.xml dist/port/README.md "$port/"
cp -r build/game/data "$port/data"
mkdir "$port/mapsen"
cp build/game/mapsen/test.bin "$port/mapsen/"

# What a firmware is expected to have: the C and C++ runtimes, zlib, SDL2
# and ALSA. Everything else the game's libraries need comes along.
base='^(libc\.so\.6|libm\.so\.6|ld-linux.*|libpthread\.so\.0|libdl\.so\.2|librt\.so\.1|libstdc\+\+\.so\.6|libgcc_s\.so\.1|libz\.so\.1|libSDL2-2\.0\.so\.0|libasound\.so\.2)$'
for kind in aarch64 armhf; do
  case $kind in
    aarch64) arch=arm64 triple=aarch64-linux-gnu ;;
    armhf) arch=armhf triple=arm-linux-gnueabihf ;;
  esac
  sysroot=$(scripts/sysroot.sh "$arch")
  "$triple-strip" -o "$port/kwimp.$kind" "build-$kind/game/kwimp"
  libs=$port/libs.$kind
  mkdir "$libs"
  # The libraries the game needs (and libudev, which SDL2 opens at run time),
  # followed through their own needs, found in the sysroot's library folders.
  todo=(libudev.so.1)
  while read -r needed; do todo+=("$needed"); done < <("$triple-readelf" -d "$port/kwimp.$kind" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  while [ ${#todo[@]} -gt 0 ]; do
    name=${todo[0]}
    todo=("${todo[@]:1}")
    if [[ $name =~ $base ]] || [ -e "$libs/$name" ]; then continue; fi
    found=""
    for dir in usr/lib/$triple lib/$triple usr/lib/$triple/pulseaudio; do
      [ -e "$sysroot/$dir/$name" ] && found=$sysroot/$dir/$name && break
    done
    [ -n "$found" ] || { echo "port: $name ($kind) is not in the sysroot" >&2; exit 1; }
    cp -L "$found" "$libs/$name"
    "$triple-strip" --strip-unneeded "$libs/$name"
    while read -r needed; do todo+=("$needed"); done < <("$triple-readelf" -d "$libs/$name" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  done
  # The licences of the Debian packages the libraries come from.
  for doc in "$sysroot"/usr/share/doc/*/copyright; do
    package=$(basename "$(dirname "$doc")")
    [ -e "$port/licenses/$package.copyright" ] || cp "$doc" "$port/licenses/$package.copyright"
  done
done

# The screenshot: the first level in the deluxe set, twice the size.
build/tools/levelpic/levelpic --data build/game/data --set deluxe --level beginner "$out/level.bmp"
build/tools/png/bmp2png "$out/level.bmp" "$port/screenshot.png" --crop 0 0 320 192 --scale 2
rm "$out/level.bmp"

(cd "$out" && rm -f kwimp.zip && zip -qr -X kwimp.zip kwimp)
echo "wrote $out/kwimp.zip ($(du -h "$out/kwimp.zip" | cut -f1)): $(ls "$port" | tr '\n' ' ')"
