#!/usr/bin/env bash
# The handheld port package, tried as a handheld would run it: unpacked, its
# launch script Kwimp.sh started from another folder with an empty HOME, once
# as each architecture (KWIMP_ARCH) in qemu, on a root that holds only what a
# firmware is expected to have (the C and C++ runtimes, zlib, SDL2 and ALSA
# with what they need, from the sysroot), so every other library must come
# from the package. It replays the whole game in sync, and leaves files only
# in its own conf/ folder.
# usage: port_test.sh KWIMP.ZIP BUILD_DIR BENCH_DIR
set -euo pipefail
zip=$(realpath "$1") build=$(realpath "$2") bench=$(realpath "$3")
work=$(mktemp -d /tmp/kwimp-port-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "port: $*"; exit 1; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# The whole game as a recording with the game-state checksums of this build.
mkdir "$work/native"
ln -s "$build/game/data" "$work/native/data"
ln -s "$build/game/mapsen" "$work/native/mapsen"
"$build/tools/mkrec/mkrec" "$bench/wholegame.txt" "$work/raw.rec" >/dev/null
(cd "$work/native" && "$build/game/kwimp" --fastreplay "$work/raw.rec" --record "$work/wholegame.rec" >/dev/null)

base='^(libc\.so\.6|libm\.so\.6|ld-linux.*|libpthread\.so\.0|libdl\.so\.2|librt\.so\.1|libstdc\+\+\.so\.6|libgcc_s\.so\.1|libz\.so\.1|libSDL2-2\.0\.so\.0|libasound\.so\.2)$'
for arch in aarch64 armhf; do
  case $arch in
    aarch64) debarch=arm64 triple=aarch64-linux-gnu qemu=qemu-aarch64-static ;;
    armhf) debarch=armhf triple=arm-linux-gnueabihf qemu=qemu-arm-static ;;
  esac
  sysroot=$("$(dirname "$0")/../../scripts/sysroot.sh" "$debarch")
  # The firmware's root: the base libraries and everything they need.
  firmware=$work/firmware-$arch
  mkdir -p "$firmware/lib/$triple" "$firmware/usr/lib/$triple"
  todo=(libc.so.6 libm.so.6 libdl.so.2 libpthread.so.0 librt.so.1 libstdc++.so.6 libgcc_s.so.1 libz.so.1 libSDL2-2.0.so.0 libasound.so.2)
  [ $arch = aarch64 ] && todo+=(ld-linux-aarch64.so.1) || todo+=(ld-linux-armhf.so.3)
  while [ ${#todo[@]} -gt 0 ]; do
    name=${todo[0]}
    todo=("${todo[@]:1}")
    [ -e "$firmware/usr/lib/$triple/$name" ] && continue
    found=""
    for dir in lib/$triple usr/lib/$triple usr/lib/$triple/pulseaudio; do
      [ -e "$sysroot/$dir/$name" ] && found=$sysroot/$dir/$name && break
    done
    [ -n "$found" ] || fail "$name ($arch) is not in the sysroot"
    cp -L "$found" "$firmware/usr/lib/$triple/$name"
    ln -sf "../../usr/lib/$triple/$name" "$firmware/lib/$triple/$name"
    while read -r needed; do todo+=("$needed"); done < <("$triple-readelf" -d "$found" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  done
  # The loader the program names is /lib/ld-linux-*.
  ln -sf "$triple/$(ls "$firmware/lib/$triple" | grep '^ld-linux')" "$firmware/lib/"

  rm -rf "$work/unpacked" "$work/home" "$work/elsewhere"
  mkdir -p "$work/unpacked" "$work/home" "$work/elsewhere"
  (cd "$work/unpacked" && unzip -q "$zip")
  port=$work/unpacked/kwimp
  (cd "$work/unpacked" && find . | sort) >"$work/before.txt"
  (cd "$work/elsewhere" && env -i PATH="$PATH" HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    KWIMP_ARCH=$arch KWIMP_EMULATOR="$qemu -L $firmware" "$port/Kwimp.sh" --fastreplay "$work/wholegame.rec") \
    >"$work/run-$arch.txt" 2>&1 || fail "$arch: Kwimp.sh failed: $(tail -5 "$work/run-$arch.txt")"
  grep -q "replay in sync to the last frame" "$work/run-$arch.txt" || fail "$arch: not in sync: $(tail -5 "$work/run-$arch.txt")"
  (cd "$work/unpacked" && find . | sort) >"$work/after.txt"
  added=$(comm -13 "$work/before.txt" "$work/after.txt" | grep -v '^\./kwimp/conf' || true)
  [ -z "$added" ] || fail "$arch: files written outside conf/: $added"
  for f in kwimp.cfg hiscores.dat savegame.dat; do [ -s "$port/conf/$f" ] || fail "$arch: no $f in conf/"; done
  outside=$(find "$work/home" "$work/elsewhere" -mindepth 1)
  [ -z "$outside" ] || fail "$arch: files written outside the port folder: $outside"
  echo "port: $arch: the whole game in sync through Kwimp.sh ($(grep -o '[0-9]* game states checked' "$work/run-$arch.txt")), files only in conf/"
done
