#!/usr/bin/env bash
# The tour of every view and screen a player meets, on one contact sheet: builds what is missing
# (the game, the tour's driver and the sheet's tool), runs the game through the legs of
# scripts/tour/ (the start screen, the intro, the break from the aiming view, X held, the top view,
# ball in hand, calling a shot, the pause, each menu and dialog, the statistics' pages, the end of a
# match, both table sets, particles) and lays every frame, named, on one PNG.
#
#   scripts/tour.sh [--window] [--out <folder>]
#     --window   the game runs in a real window, on an X server of its own (Xvfb, with the openbox
#                window manager when it is installed), one leg at a time; headless otherwise
#     --out      where the sheet, the frames and the logs go (default runs/tour)
# Writes <out>/tour-sheet.png, <out>/frames/<leg>-<frame>.png and <out>/logs/<leg>.txt; exits with
# 1 when a leg did not end soundly or missed a frame (the sheet shows what was written).
set -euo pipefail
cd "$(dirname "$0")/.."

window=0
out=runs/tour
while [ $# -gt 0 ]; do
    case "$1" in
    --window) window=1 ;;
    --out)
        out=$2
        shift
        ;;
    *)
        sed -n '2,13p' "$0" >&2
        exit 2
        ;;
    esac
    shift
done

source scripts/setup.sh
vorn_install_packages
if [ ! -f build/build.ninja ]; then
    launcher=()
    if command -v ccache >/dev/null 2>&1; then
        launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
fi
cmake --build build -j "${VORN_JOBS:-$(nproc)}" --target game tour artsheet

rm -rf "$out/frames" "$out/logs"
mkdir -p "$out"
display=()
if [ "$window" = 1 ]; then
    # An X server of its own on a free display, and a window manager, as a desktop has one: without
    # one the game is not given the window size it asks for.
    Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp 4>"$out/display" >"$out/xvfb.log" 2>&1 &
    xvfb=$!
    trap 'kill $xvfb ${manager:-} 2>/dev/null || true; wait' EXIT
    for _ in $(seq 100); do
        [ -s "$out/display" ] && break
        sleep 0.1
    done
    [ -s "$out/display" ] || {
        echo "Xvfb did not start (see $out/xvfb.log)" >&2
        exit 1
    }
    export DISPLAY=":$(tr -d '\n' <"$out/display")"
    if command -v openbox >/dev/null 2>&1; then
        openbox >"$out/openbox.log" 2>&1 &
        manager=$!
        sleep 1 # openbox takes the screen before the first window maps
    fi
    display=(--display "$DISPLAY")
fi

status=0
build/tests/tour/tour "${display[@]}" scripts/tour build/game "$out" || status=$?
build/tools/artsheet/artsheet --cell 400 "$out/tour-sheet.png" "$out/frames"
echo "Wrote $out/tour-sheet.png"
exit "$status"
