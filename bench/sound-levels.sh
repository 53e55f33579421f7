#!/usr/bin/env bash
# Measures the shipped music and effects: each track's intro and loop length,
# its loudness and the range of its loudness inside the loop, and how far
# each effect rises above the loudest track at the default volumes (music
# 100, effects 15).
# usage: bench/sound-levels.sh [BUILD_DIR]        (default: build)
#
# Method
# - The tracks and effects are taken from the built archives
#   (BUILD_DIR/game/data/music.vxa, sound.vxa), in track and effect order.
# - Loop length: read from the XM header and pattern headers (speed, bpm,
#   order list, restart position, rows per pattern); a row lasts
#   speed * 2.5 / bpm seconds. The tunes change neither speed nor tempo
#   inside their patterns. xmp's own estimate of the whole length (intro
#   plus one loop) is printed beside it as a cross-check.
# - Loudness: each module is rendered by xmp (44.1 kHz stereo, default
#   settings) through its intro and a little past one loop, the loop is cut out with sox, and sox's stats give its RMS
#   and peak. The range inside the loop is the difference between the
#   loudest and the quietest 3-second window (sox stats -w 3: RMS Pk - RMS Tr).
# - The game hears the tracks through SDL_mixer, which plays them a little
#   quieter than xmp renders them. The script plays the loudest track for
#   up to 20 seconds through build/tools/music/musicplay (SDL_mixer, music
#   volume 128, headless, in real time), compares it with xmp's rendering of
#   the same seconds, and shifts the tracks' levels by that offset before the
#   effects are compared with them.
# - Effects: an effect plays at mixer volume 19 of 128 (setting 15), mono
#   on both channels. Its level is the RMS of its whole length scaled by
#   19/128. "over" is that level minus the loudest track's loop RMS. "lift"
#   is measured on a real mix: sox mixes the effect into the loudest track's
#   loop (at SDL_mixer's level) at eight places spread over the loop, and
#   the RMS of the mix over the effect's length is compared with the RMS of
#   the music alone over the same span; the table gives the mean of the
#   eight and the smallest.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
vxa=$build/tools/vxa/vxa
musicplay=$build/tools/music/musicplay
for tool in "$vxa" "$musicplay"; do
  [ -x "$tool" ] || { echo "sound-levels: $tool is missing; build it first" >&2; exit 1; }
done
for tool in xmp sox awk od; do
  command -v "$tool" >/dev/null || { echo "sound-levels: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d /tmp/kwimp-sound-levels-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/music" "$work/sfx"
"$vxa" extract "$build/game/data/music.vxa" -C "$work/music" >/dev/null
"$vxa" extract "$build/game/data/sound.vxa" -C "$work/sfx" >/dev/null
tracks=$("$vxa" list "$build/game/data/music.vxa" | awk '{print $1}')
effects=$("$vxa" list "$build/game/data/sound.vxa" | awk '{print $1}')

# "intro loop bpm speed" in seconds, from the module's headers.
xm_timing() {
  od -An -v -tu1 "$1" | awk '
    { for (i = 1; i <= NF; i++) b[n++] = $i }
    function u16(at) { return b[at] + 256 * b[at + 1] }
    function u32(at) { return u16(at) + 65536 * u16(at + 2) }
    END {
      songLength = u16(64); restart = u16(66); patterns = u16(70)
      speed = u16(76); bpm = u16(78)
      at = 60 + u32(60)
      for (p = 0; p < patterns; p++) {
        rows[p] = u16(at + 5)
        at += u32(at) + u16(at + 7)
      }
      for (i = 0; i < songLength; i++) {
        seconds = rows[b[80 + i]] * speed * 2.5 / bpm
        if (i < restart) intro += seconds; else loop += seconds
      }
      printf "%.2f %.2f %d %d\n", intro, loop, bpm, speed
    }'
}

# "RMS peak window-max window-min" in dBFS of a WAV (or part of one). sox
# gives no window figures when the length is a whole number of windows, so
# then the windows are made a hair shorter.
levels() {
  local out
  out=$(window_levels 3 "$@")
  case $out in *inf*) out=$(window_levels 2.99 "$@") ;; esac
  echo "$out"
}
window_levels() {
  sox "$2" -n "${@:3}" stats -w "$1" 2>&1 | awk '
    /^RMS lev dB/ { rms = $4 } /^Pk lev dB/ { pk = $4 }
    /^RMS Pk dB/ { hi = $4 } /^RMS Tr dB/ { lo = $4 }
    END { print rms, pk, hi, lo }'
}

rms_of() { sox "$1" -n "${@:2}" stats 2>&1 | awk '/^RMS lev dB/ { print $4 }'; }

echo "Tracks (xmp rendering, 44.1 kHz; loop = the part after the restart position)"
printf '%-3s %-9s %4s %6s %6s %6s %8s %7s %9s %9s %6s\n' \
  no stem bpm intro loop xmp-s "RMS dB" "peak dB" "3s max" "3s min" range
loudest="" loudestRms=-999 no=0
for file in $tracks; do
  stem=${file%.xm}
  read -r intro loop bpm speed < <(xm_timing "$work/music/$file")
  estimate=$(xmp --load-only --norc "$work/music/$file" 2>&1 | awk '/^Duration/ { print $3 }')
  whole=$(awk -v t="$intro" -v l="$loop" 'BEGIN { print int(t + l) + 2 }')
  xmp --nocmd --norc --loop -t "$whole" -o "$work/$stem.wav" "$work/music/$file" >/dev/null 2>&1
  read -r rms pk hi lo < <(levels "$work/$stem.wav" trim "$intro" "$loop")
  range=$(awk -v a="$hi" -v b="$lo" 'BEGIN { printf "%.1f", a - b }')
  printf '%-3s %-9s %4s %6s %6s %6s %8s %7s %9s %9s %6s\n' \
    "$no" "$stem" "$bpm" "$intro" "$loop" "$estimate" "$rms" "$pk" "$hi" "$lo" "$range"
  if awk -v a="$rms" -v b="$loudestRms" 'BEGIN { exit !(a > b) }'; then
    loudest=$stem loudestRms=$rms loudestIntro=$intro loudestLoop=$loop
  fi
  no=$((no + 1))
done

# The offset between SDL_mixer (as the game plays) and xmp, on the loudest track.
seconds=$(awk -v t="$loudestIntro" -v l="$loudestLoop" 'BEGIN { s = t + l; print (s < 20 ? int(s) : 20) }')
sdl=$(SDL_AUDIODRIVER=dummy "$musicplay" "$work/music/$loudest.xm" "$seconds" | sed -n 's/.*rms \(-*[0-9.]*\) dBFS.*/\1/p')
xmpFirst=$(rms_of "$work/$loudest.wav" trim 0 "$seconds")
offset=$(awk -v s="$sdl" -v x="$xmpFirst" 'BEGIN { printf "%.1f", s - x }')
gameRms=$(awk -v r="$loudestRms" -v o="$offset" 'BEGIN { printf "%.1f", r + o }')
echo
echo "Loudest track: $loudest, loop RMS $loudestRms dBFS in xmp; SDL_mixer plays its first ${seconds} s at $sdl dBFS,"
echo "xmp renders them at $xmpFirst dBFS: offset $offset dB, so the game plays its loop at $gameRms dBFS."

# The loudest loop at the game's level, as the bed the effects are mixed into.
sox "$work/$loudest.wav" "$work/bed.wav" trim "$loudestIntro" "$loudestLoop" vol "$offset" dB
echo
echo "Effects at volume 19/128 over $loudest (music 128), RMS over each effect's length"
printf '%-8s %6s %9s %10s %8s %10s %9s\n' effect length "RMS dB" "at 19 dB" "over dB" "lift dB" "min lift"
for file in $effects; do
  name=${file%.wav}
  length=$(soxi -D "$work/sfx/$file")
  sox -v 0.1484375 "$work/sfx/$file" -r 44100 -c 2 "$work/fx-$name.wav"
  full=$(rms_of "$work/sfx/$file")
  at19=$(rms_of "$work/fx-$name.wav")
  over=$(awk -v a="$at19" -v b="$gameRms" 'BEGIN { printf "%.1f", a - b }')
  lifts=""
  for k in 0 1 2 3 4 5 6 7; do
    start=$(awk -v k="$k" -v l="$loudestLoop" -v e="$length" 'BEGIN { printf "%.3f", (l - e) * (k + 0.5) / 8 }')
    sox "$work/bed.wav" "$work/span.wav" trim "$start" "$length"
    sox -m -v 1 "$work/span.wav" -v 1 "$work/fx-$name.wav" "$work/mix.wav"
    lifts="$lifts $(rms_of "$work/mix.wav") $(rms_of "$work/span.wav")"
  done
  echo "$name $length $full $at19 $over $lifts" | awk '{
    sum = 0; min = 999
    for (i = 6; i <= NF; i += 2) { d = $i - $(i + 1); sum += d; if (d < min) min = d }
    printf "%-8s %6.3f %9s %10s %8s %10.1f %9.1f\n", $1, $2, $3, $4, $5, sum / 8, min }'
done
