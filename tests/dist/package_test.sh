#!/usr/bin/env bash
# Makes the Debian package, checks it, unpacks it into a temporary root and
# runs the installed launcher from there with a temporary HOME.
# usage: package_test.sh BUILD_DIR BENCH_DIR APP_ID [ARCH]
# With ARCH (a cross build's Debian architecture) the package of that
# architecture is made and its control fields and files checked; lintian and
# the launcher run are left to the native build, whose package holds the same
# files for the build machine.
set -euo pipefail
build=$1 bench=$2 app=$3 cross_arch=${4:-}
work=$(mktemp -d /tmp/kwimp-package-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "package: $*"; exit 1; }

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
arch=${cross_arch:-$(dpkg --print-architecture)}
cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.txt" 2>&1 || { cat "$work/cpack.txt"; fail "cpack failed"; }
deb="$work/pkg/kwimp_${version}_${arch}.deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$work/pkg")"

# The control fields: the games section and the three libraries.
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section is $(dpkg-deb -f "$deb" Section), not games"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in 'libsdl1\.2' 'libsdl-mixer1\.2' 'zlib1g' 'libudev1'; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "the package is for $(dpkg-deb -f "$deb" Architecture), not $arch"
if [ -n "$cross_arch" ]; then
  root="$work/root"
  dpkg-deb -x "$deb" "$root"
  file -b "$root/usr/lib/games/kwimp/kwimp" | grep -q "ARM" || fail "the game in the package is not an ARM program: $(file -b "$root/usr/lib/games/kwimp/kwimp")"
  for f in games/kwimp games/vxa games/lvlcheck games/levelpic share/games/kwimp/data/maps.vxa share/games/kwimp/mapsen/test.bin; do
    [ -e "$root/usr/$f" ] || fail "the package lacks /usr/$f"
  done
  echo "package: $(basename "$deb"): fields and files checked; lintian and the launcher run only in the native build (skipped here)"
  exit 0
fi

# lintian: no error and no warning. Only the maintainer's address is left to
# whoever publishes the package (KWIMP_PACKAGE_MAINTAINER, "Name <address>");
# until it is set, the Maintainer field and the changelog's signature line
# lack it, and only that is let pass.
lintian --no-tag-display-limit "$deb" >"$work/lintian.txt" 2>&1 || true
allowed='^(E: kwimp: malformed-contact Maintainer |W: kwimp: syntax-error-in-debian-changelog .*trailer)'
grep -q '<' <<<"$(dpkg-deb -f "$deb" Maintainer)" && allowed='^$'
if grep -E '^[EW]: ' "$work/lintian.txt" | grep -Ev "$allowed"; then fail "lintian found the faults above"; fi

root="$work/root"
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/$app.desktop" || fail "the desktop entry does not validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml" >"$work/appstream.txt" 2>&1 ||
  { cat "$work/appstream.txt"; fail "the metainfo does not validate"; }
for page in kwimp vxa lvlcheck levelpic; do
  man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man6/$page.6.gz" 2>&1 >/dev/null)
  [ -z "$man_warnings" ] || fail "the man page $page.6 has warnings: $man_warnings"
done
LC_ALL=C MANWIDTH=80 man -l "$root/usr/share/man/man6/kwimp.6.gz" >"$work/man.txt" 2>/dev/null
# Every option the game's --help names, and -t, which it does not.
options=$("$root/usr/lib/games/kwimp/kwimp" --help | sed 's/^\(-[-a-z0-9]*\).*/\1/; s/:$//')
[ "$(wc -w <<<"$options")" -ge 13 ] || fail "kwimp --help names only: $options"
for option in $options -t; do
  grep -qE -- "^ +$option( |\$)" "$work/man.txt" || fail "the man page does not list $option"
done
for size in 16 32 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/$app.png"
  [ "$(file -b "$icon" | cut -d, -f1,2)" = "PNG image data, $size x $size" ] || fail "icon $icon: $(file -b "$icon")"
done
for tool in vxa lvlcheck levelpic; do [ -x "$root/usr/games/$tool" ] || fail "$tool is not installed"; done
[ -x "$root/usr/lib/games/kwimp/kwimp" ] || fail "the game is not in /usr/lib/games/kwimp"

# Everything below runs from the unpacked root, which must stay untouched.
snapshot() { find "$root" -printf '%p %y %s %T@ %l\n' | sort; }
snapshot >"$work/root-before.txt"
launcher="$root/usr/games/kwimp"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset KWIMP_DATA_DIR

# No XDG_DATA_HOME: the player's folder is ~/.local/share/kwimp. A whole new
# game through level 1 (intro screens, title, level 1, the save) as fast as
# it goes; its settings, hiscores and saved game land in the player's folder.
home="$work/home"
mkdir -p "$home"
user="$home/.local/share/kwimp"
(cd / && env -u XDG_DATA_HOME HOME="$home" "$launcher" --timedemo "$bench/newgame.rec") >"$work/run1.txt" 2>&1 ||
  { cat "$work/run1.txt"; fail "the installed game did not play the recorded game"; }
for f in kwimp.cfg hiscores.dat savegame.dat; do [ -s "$user/$f" ] || fail "no $f in $user"; done
[ "$(readlink "$user/data")" = "$root/usr/games/../share/games/kwimp/data" ] || fail "data link: $(readlink "$user/data")"
[ -L "$user/mapsen/test.bin" ] || fail "mapsen/test.bin is not linked"

# The next start (the recorded run of the test level) keeps them: the game
# reads the settings and writes them back, and leaves the rest alone.
sed -i 's/^sfx_volume=.*/sfx_volume=40/' "$user/kwimp.cfg"
cp "$user/savegame.dat" "$user/hiscores.dat" "$work/"
(cd / && env -u XDG_DATA_HOME HOME="$home" "$launcher" --timedemo "$bench/testlevel.rec") >"$work/run2.txt" 2>&1 ||
  { cat "$work/run2.txt"; fail "the second start failed"; }
grep -qx 'sfx_volume=40' "$user/kwimp.cfg" || fail "the effect volume was not kept: $(cat "$user/kwimp.cfg")"
cmp -s "$work/savegame.dat" "$user/savegame.dat" || fail "the saved game changed on the second start"
cmp -s "$work/hiscores.dat" "$user/hiscores.dat" || fail "the hiscores changed on the second start"

# XDG_DATA_HOME set: the folder is made there. A relative value is not a
# valid one and means the default. A level of the player's own stays.
xdg="$work/xdg"
HOME="$home" XDG_DATA_HOME="$xdg" "$launcher" -h >"$work/help.txt" || fail "-h through the launcher failed"
[ "$(wc -l <"$work/help.txt")" -eq 8 ] || fail "-h printed: $(cat "$work/help.txt")"
[ -L "$xdg/kwimp/data" ] || fail "no data link in XDG_DATA_HOME/kwimp"
rm "$xdg/kwimp/mapsen/test.bin"
echo "a level of my own" >"$xdg/kwimp/mapsen/test.bin"
HOME="$home" XDG_DATA_HOME="$xdg" "$launcher" -h >/dev/null
[ "$(cat "$xdg/kwimp/mapsen/test.bin")" = "a level of my own" ] || fail "the player's own test level was replaced"
(cd "$work" && HOME="$home" XDG_DATA_HOME=relative "$launcher" -h >/dev/null)
[ ! -e "$work/relative" ] || fail "a relative XDG_DATA_HOME was used"

# KWIMP_DATA_DIR names other data; without data the launcher says so.
mkdir -p "$work/otherdata/data"
HOME="$home" KWIMP_DATA_DIR="$work/otherdata" "$launcher" -h >/dev/null
[ "$(readlink "$user/data")" = "$work/otherdata/data" ] || fail "KWIMP_DATA_DIR was not followed"
if out=$(HOME="$home" KWIMP_DATA_DIR="$work/nothing" "$launcher" -h 2>&1); then fail "no data, yet the launcher went on"; fi
grep -q "no game data in $work/nothing" <<<"$out" || fail "missing data was reported as: $out"

snapshot >"$work/root-after.txt"
diff "$work/root-before.txt" "$work/root-after.txt" || fail "the runs changed the install root"
echo "package: $(basename "$deb") installs, validates and plays from its own root"
