#!/usr/bin/env bash
# Installs every Debian package KWIMP needs to build, run and test.
# Idempotent: when everything is installed it only checks and returns.
# Works as root or through sudo.
set -euo pipefail

packages=(
  # build
  g++ clang cmake ninja-build pkg-config
  # the game's libraries: SDL 1.2 (on SDL2 through sdl12-compat), SDL_mixer 1.2, zlib
  libsdl1.2-compat-dev libsdl-mixer1.2-dev zlib1g-dev
  # reading the maps of the Tiled map editor
  libtinyxml2-dev
  # tests: GoogleTest, the sanitizer and fuzzer runtime for clang
  libgtest-dev libclang-rt-14-dev
  # independent decoders of the game data: BMP, WAV, XM
  imagemagick sox xmp
  # the Tiled map editor, for the test that levels go through it unchanged
  tiled
  # the end-to-end tests: a real X display, key presses, screenshots, a window manager
  xvfb xdotool x11-utils openbox
  # the measurements in bench/
  valgrind time
  # the desktop files, the man page and the Debian package: building and checking them
  dpkg-dev desktop-file-utils appstream man-db lintian
  # the ARM builds: cross compilers, the sysroot of Debian's arm packages, qemu to run them
  g++-aarch64-linux-gnu g++-arm-linux-gnueabihf mmdebstrap qemu-user-static
  # the handheld port package
  zip unzip
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} packages are installed"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "setup: these packages are missing and I am not root (and there is no sudo): ${missing[*]}" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
