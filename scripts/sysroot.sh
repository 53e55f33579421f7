#!/usr/bin/env bash
# Makes the sysroot that a cross build of KWIMP compiles and links against
# and that qemu runs the ARM programs in: Debian 12's packages of the game's
# libraries for one ARM architecture, downloaded and unpacked (never
# installed) by mmdebstrap into a cache folder outside the repository. The
# build machine's own packages are not touched.
# usage: scripts/sysroot.sh arm64|armhf      prints the sysroot's folder
#   KWIMP_SYSROOT_CACHE  where the sysroots live (default ~/.cache/kwimp-sysroot)
#   KWIMP_DEBIAN_MIRROR  the Debian mirror (default http://deb.debian.org/debian)
# A sysroot that is complete (its stamp names the same package list) is kept.
set -euo pipefail
arch=${1:-}
case "$arch" in
  arm64 | armhf) ;;
  *) echo "usage: $0 arm64|armhf" >&2; exit 1 ;;
esac
cache=${KWIMP_SYSROOT_CACHE:-$HOME/.cache/kwimp-sysroot}
mirror=${KWIMP_DEBIAN_MIRROR:-http://deb.debian.org/debian}
root=$cache/$arch
# The game's libraries (tinyxml2 reads Tiled maps) and what the tests link; libudev1 so that SDL2 reads
# input devices on a console (and does not retry loading it every frame).
packages=libc6-dev,libstdc++-12-dev,libsdl1.2-compat-dev,libsdl-mixer1.2-dev,zlib1g-dev,libtinyxml2-dev,libgtest-dev,libudev1
stamp="bookworm $packages"
if [ -f "$root/.kwimp-sysroot" ] && [ "$(cat "$root/.kwimp-sysroot")" = "$stamp" ]; then
  echo "$root"
  exit 0
fi
command -v mmdebstrap >/dev/null || { echo "sysroot: mmdebstrap is missing (scripts/setup.sh installs it)" >&2; exit 1; }
rm -rf "$root.tmp"
mkdir -p "$cache"
mmdebstrap --quiet --variant=extract --architectures="$arch" --include="$packages" \
  bookworm "$root.tmp" "deb $mirror bookworm main" >&2
# Links that point at absolute paths would leave the sysroot for the build
# machine's own files: make them relative.
find "$root.tmp" -type l -lname '/*' -print0 | while IFS= read -r -d '' link; do
  target=$(readlink "$link")
  ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$root.tmp$target")" "$link"
done
echo "$stamp" >"$root.tmp/.kwimp-sysroot"
rm -rf "$root"
mv "$root.tmp" "$root"
echo "$root"
