#!/usr/bin/env bash
# Full screen on displays of handheld panels and desktops, with a window
# manager and without one: a screenshot of the whole display must show the
# 320 x 240 picture enlarged by the largest whole number that fits, centred,
# every pixel one crisp block of the colour the game drew, and black around it.
# usage: full_screen.sh KWIMP RENDER_SCREEN GAME_DIR COMPARE_SHOT
set -euo pipefail
kwimp=$1 render=$2 game=$3 compare=$4
sizes=(320x240 640x480 720x720 960x720 1280x720 1920x1080)
work=$(mktemp -d /tmp/kwimp-fullscreen-XXXXXX)
xvfb_pid="" wm_pid="" game_pid=""
stop() {  # stop PID: ends one process this script started
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
stop_all() {
  stop "$game_pid"; game_pid=""
  stop "$wm_pid"; wm_pid=""
  stop "$xvfb_pid"; xvfb_pid=""
}
cleanup() { stop_all; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "full screen: $*"; echo "full screen: the game said: $(tail -5 "$work/out.txt" 2>/dev/null)"; stop_all; trap - EXIT; echo "full screen: screenshots are in $work (kept)"; exit 1; }

ln -s "$game/data" "$work/data"
ln -s "$game/mapsen" "$work/mapsen"
# Test mode shows the choice of graphics set first, a still picture.
${KWIMP_EMULATOR:-} "$render" "$game" gfxselect 0 "$work/expected.bmp" || fail "cannot render the graphics choice"

# The enlargement and the corner of the picture, worked out here on their own.
placement() {  # placement W H -> "FACTOR LEFT TOP"
  local f=1
  while [ $((320 * (f + 1))) -le "$1" ] && [ $((240 * (f + 1))) -le "$2" ]; do f=$((f + 1)); done
  echo "$f $((($1 - 320 * f) / 2)) $((($2 - 240 * f) / 2))"
}

for wm in none openbox; do
  for size in "${sizes[@]}"; do
    w=${size%x*} h=${size#*x}
    n=$((100 + RANDOM % 400))
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
    export DISPLAY=":$n"
    Xvfb "$DISPLAY" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start at $size"
    if [ "$wm" = openbox ]; then
      openbox --sm-disable >"$work/wm.txt" 2>&1 &
      wm_pid=$!
      # The window manager has taken over once it names itself on the root window.
      for _ in $(seq 300); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || fail "openbox did not start at $size: $(cat "$work/wm.txt")"
    fi
    rm -f "$work/kwimp.cfg"
    (cd "$work" && SDL_AUDIODRIVER=dummy exec ${KWIMP_EMULATOR:-} "$kwimp" -t -fs) >"$work/out.txt" 2>&1 &
    game_pid=$!
    timeout 30 xdotool search --sync --onlyvisible --name '^KWIMP$' >/dev/null || fail "no KWIMP window at $size ($wm)"
    read -r factor left top <<<"$(placement "$w" "$h")"
    # The window may take a moment to reach full size and show the first frame.
    result=""
    for _ in $(seq 40); do
      kill -0 "$game_pid" 2>/dev/null || fail "the game ended at $size ($wm)"
      import -window root "$work/shot.png"
      convert "$work/shot.png" -type TrueColor "BMP3:$work/shot.bmp"
      if result=$(${KWIMP_EMULATOR:-} "$compare" "$work/shot.bmp" "$work/expected.bmp" "$factor" 0 240 "$left" "$top"); then
        break
      fi
      sleep 0.25
    done
    [ -n "$result" ] || fail "cannot compare the screenshot at $size ($wm)"
    echo "full screen: $size, window manager $wm: ${factor}x at $left,$top: $result"
    case $result in
      "0 blocks of several colours, 0 pixels differ, 0 border pixels not black") ;;
      *) cp "$work/shot.png" "$work/failed-$size-$wm.png"; fail "$size ($wm) is not the picture enlarged ${factor} times at $left,$top" ;;
    esac
    stop_all
  done
done
echo "full screen: every display shows crisp whole-number pixels, centred, with and without a window manager"
