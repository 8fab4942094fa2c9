#!/usr/bin/env bash
# Starts the game in a real window on an X server of its own, for a person or a script to drive
# with real X input: Xvfb (1280 x 1024, a free display number), the openbox window manager, and a
# fresh copy of the program folder with the debug log on. Returns once the start screen shows and
# leaves all three running.
#
# usage: scripts/real-window.sh [Key=value ...]   lines of the copy's Vorn.ini under [Settings]
#                                                 (FullScreen=0: a window of 812 x 570)
# environment: VORN_GAME (default build/game), OUT (default runs/real-window, emptied first)
# writes: OUT/log.txt (the debug log), OUT/processes (DISPLAY=, WINDOW=, and the three pids)
#
# Then, with that DISPLAY (xdotool's input reaches the game as the server's own device input):
#   xdotool key Return                          # Play on the start screen
#   xdotool mousemove_relative -- 40 0          # the mouse moved by a hand
#   xdotool mousemove --window $WINDOW 28 10 click 1   # a click on a point of the window
#   kill $GAME_PID $OPENBOX_PID $XVFB_PID       # the end
set -euo pipefail
GAME=${VORN_GAME:-build/game}
[ -x "$GAME/Vorn" ] || { echo "no program in $GAME (build first, or set VORN_GAME)" >&2; exit 2; }
for tool in Xvfb openbox xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/setup.sh installs it" >&2; exit 2; }
done
GAME=$(readlink -f "$GAME")
OUT=${OUT:-runs/real-window}
if [ -e "$OUT" ]; then
    [ -f "$OUT/.vorn-run" ] || { echo "$OUT exists and is not a run folder" >&2; exit 2; }
    rm -rf "$OUT"
fi
mkdir -p "$OUT"/home "$OUT"/config "$OUT"/data "$OUT"/tmp
mkdir -m 700 "$OUT/rt"
touch "$OUT/.vorn-run"
OUT=$(readlink -f "$OUT")
cp -a "$GAME" "$OUT/game"
if [ $# -gt 0 ]; then
    { echo "[Settings]"; printf '%s\n' "$@"; } > "$OUT/game/Vorn.ini"
fi

# Waits (a bound for a hang, not a pace) until the command succeeds.
wait_for() {
    for _ in $(seq 1200); do "$@" && return 0; sleep 0.1; done
    echo "timed out waiting for: $*" >&2
    return 1
}

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3> "$OUT/display-number" > "$OUT/xvfb.log" 2>&1 &
XVFB_PID=$!
wait_for test -s "$OUT/display-number"
export DISPLAY=:$(tr -d '\n' < "$OUT/display-number")
HOME="$OUT/home" XDG_CONFIG_HOME="$OUT/config" openbox --sm-disable > "$OUT/openbox.log" 2>&1 &
OPENBOX_PID=$!
(cd "$OUT/game" && exec env -i PATH=/usr/bin:/bin DISPLAY="$DISPLAY" HOME="$OUT/home" XDG_CONFIG_HOME="$OUT/config" \
    XDG_DATA_HOME="$OUT/data" XDG_RUNTIME_DIR="$OUT/rt" TMPDIR="$OUT/tmp" SDL_VIDEODRIVER=x11 \
    SDL_AUDIODRIVER="${VORN_AUDIO:-dummy}" VORN_DEBUG=1 ./Vorn > "$OUT/stdout.txt" 2> "$OUT/log.txt") &
GAME_PID=$!
# The start screen is the first dialog the game shows.
wait_for grep -q "Dialog 168: shown" "$OUT/log.txt"
WINDOW=$(xdotool search --onlyvisible --name '^Vorn Deluxe$' | head -1)
xdotool windowactivate --sync "$WINDOW"
printf 'DISPLAY=%s\nWINDOW=%s\nGAME_PID=%s\nOPENBOX_PID=%s\nXVFB_PID=%s\n' "$DISPLAY" "$WINDOW" $GAME_PID \
    $OPENBOX_PID $XVFB_PID > "$OUT/processes"
echo "the game is on DISPLAY=$DISPLAY in window $WINDOW; log $OUT/log.txt"
echo "stop: kill $GAME_PID $OPENBOX_PID $XVFB_PID"
