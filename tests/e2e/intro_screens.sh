#!/usr/bin/env bash
# The intro screens in a real window: Xvfb, xdotool key presses and clicks,
# screenshots compared with the screens rendered headless.
# usage: intro_screens.sh KWIMP RENDER_SCREEN GAME_DIR COMPARE_SHOT
set -euo pipefail
kwimp=$1 render=$2 game=$3 compare=$4
scale=3
work=$(mktemp -d /tmp/kwimp-e2e-XXXXXX)
# A display number that no other X server holds.
n=$((100 + RANDOM % 400))
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
display=":$n"
xvfb_pid="" game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "e2e: $*"; echo "e2e: the game said: $(tail -5 "$work/out.txt" 2>/dev/null)"; echo "e2e: screenshots are in $work (kept)"; trap - EXIT; kill -9 "$game_pid" 2>/dev/null; kill "$xvfb_pid" 2>/dev/null; exit 1; }

# The game runs in a folder of its own, so its kwimp.cfg lands there.
ln -s "$game/data" "$work/data"
ln -s "$game/mapsen" "$work/mapsen"

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start on $display"

(cd "$work" && SDL_AUDIODRIVER=dummy KWIMP_FRAME_LOG="$work/live.frames" exec ${KWIMP_EMULATOR:-} "$kwimp" --scale $scale --record "$work/intro.rec") \
  >"$work/out.txt" 2>&1 &
game_pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^KWIMP$' | head -1 || true)
[ -n "$wid" ] || fail "no KWIMP window"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
geometry=$(xdotool getwindowgeometry "$wid" | awk '/Geometry/ {print $2}')
[ "$geometry" = "$((320 * scale))x$((240 * scale))" ] || fail "window is $geometry, not enlarged $scale times"

key() {
  xdotool keydown --window "$wid" "$1" && sleep 0.1 && xdotool keyup --window "$wid" "$1" || fail "cannot press $1: the window is gone"
  sleep 0.4
}
click() { xdotool mousemove --window "$wid" $(($1 * scale + 1)) $(($2 * scale + 1)) click 1; sleep 0.4; }
shot() { import -window "$wid" "$work/$1.png"; }

# A screenshot against a headless rendering, within one band of rows: every
# pixel of the game must be one crisp SCALE x SCALE block of its colour (in
# the 16-bit colours the game draws with). Prints what differs; the status
# says whether anything does.
same_as() {  # same_as SHOT EXPECTED.bmp Y HEIGHT
  convert "$work/$1.png" -type TrueColor "BMP3:$work/$1.bmp"
  ${KWIMP_EMULATOR:-} "$compare" "$work/$1.bmp" "$2" "$scale" "$3" "$4"
}
expect_same() {  # expect_same WHAT SHOT SCREEN LANGUAGE Y HEIGHT
  ${KWIMP_EMULATOR:-} "$render" "$game" "$3" "$4" "$work/expect-$2.bmp" || fail "cannot render $3"
  local d
  d=$(same_as "$2" "$work/expect-$2.bmp" "$5" "$6") || fail "$1: $d against the $3 screen rendered headless"
  echo "e2e: $1: ok ($d)"
}

# Opening screen: a key ends it once the logo has come to rest. The logo
# moves only in drawn frames, so on a busy machine it arrives late: wait
# until the band it slides through stays the same for half a second.
sleep 2
previous=""
for _ in $(seq 60); do
  shot opening
  band=$(convert "$work/opening.png" -sample 320x240! -crop 320x70+0+130 +repage rgb:- | md5sum)
  [ "$band" = "$previous" ] && break
  previous=$band
  sleep 0.5
done
# On a very busy machine the jingle may have ended the screen by itself.
${KWIMP_EMULATOR:-} "$render" "$game" language 0 "$work/expect-language-en.bmp" || fail "cannot render the language screen"
same_as opening "$work/expect-language-en.bmp" 0 240 >/dev/null || key Return

# Language screen: RIGHT moves the cursor under the German flag; a click
# selects French, a second click on it chooses French.
key Right
shot language-de
expect_same "cursor under the German flag" language-de language 1 0 240
click 100 170
shot language-fr
expect_same "cursor under the French flag" language-fr language 2 0 240
click 100 170

# Warning screen, in French: compare the text lines (the title blinks).
sleep 0.5
shot warning
expect_same "warning text in French" warning warning 2 80 140
key Return

# Open-source notice, then the graphics choice: LEFT picks the classic set.
shot opensource
expect_same "open-source notice in French" opensource opensource 2 70 150
key Return
shot gfxselect
expect_same "graphics choice in French" gfxselect gfxselect 2 0 240
key Left

# The title: START opens the menu, three times DOWN reach OPTIONS; on the
# options page UP wraps to BACK TO MENU, which returns to the menu without
# writing the configuration (nothing changed). Three times UP reach NEW GAME:
# the story screen, then level 1; Escape there asks to quit, LEFT says yes.
sleep 1
shot title
key Return
for _ in 1 2 3; do key Down; done
key Return
sleep 0.3
key Up
key Return
[ -e "$work/kwimp.cfg" ] && fail "the options page wrote the configuration without a change"
for _ in 1 2 3; do key Up; done
key Return
sleep 0.5
key Return
sleep 4
key Escape
sleep 0.3
key Left
sleep 1

# Escape on the title ends the program at once.
xdotool keydown --window "$wid" Escape  # the program ends at once, before any key-up

for _ in $(seq 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game_pid" 2>/dev/null; then fail "the program did not end on Escape at the title"; fi
wait "$game_pid" || fail "the program ended with status $?: $(cat "$work/out.txt")"
game_pid=""
[ -s "$work/kwimp.cfg" ] || fail "no kwimp.cfg written at the end"
[ "$(stat -c %s "$work/hiscores.dat" 2>/dev/null)" = 160 ] || fail "no hiscore table written at the first start"

# The recording of this run, replayed headless twice as a timedemo, draws
# exactly the frames the live run drew.
# Each replay starts, like the live run, without a hiscore file: a fresh table
# seeds the random numbers from the clock reading the recording holds.
for run in 1 2; do
  rm -f "$work/hiscores.dat"
  (cd "$work" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy KWIMP_FRAME_LOG="$work/replay$run.frames" \
    ${KWIMP_EMULATOR:-} "$kwimp" --timedemo "$work/intro.rec") >"$work/demo$run.txt" 2>&1 || fail "timedemo $run failed: $(cat "$work/demo$run.txt")"
done
grep -Eq '^[0-9]+ frames in [0-9.]+ seconds: [0-9.]+ frames per second$' "$work/demo1.txt" ||
  fail "no timedemo line: $(cat "$work/demo1.txt")"
cmp -s "$work/replay1.frames" "$work/replay2.frames" || fail "two replays of one recording drew different frames"
# The live run may have skipped frames that the replay skips too; compare the drawn ones.
cmp -s "$work/live.frames" "$work/replay1.frames" || fail "the replay drew other frames than the recorded run"
echo "e2e: $(wc -l <"$work/live.frames") frames replayed identically twice; $(cat "$work/demo1.txt")"
echo "e2e: the intro screens ran in a real window, $((320 * scale)) x $((240 * scale))"
