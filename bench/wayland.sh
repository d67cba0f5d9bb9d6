#!/usr/bin/env bash
# The measurements on a Wayland compositor (Debian's weston, headless, software rendering):
# the displays' durations as the compositor presented them, and the start-up to the first
# presented frame of the game against a bare Qt window. Run against the build in $1 (with
# the bench_programs target built); prints rows of results.md's table (run.sh includes them).
# BENCH_RUNS (20 by default) starts and displays of each kind; challenge trials answered
# from the compositor's own seat, BENCH_RUNS / 2 of each display time (30 by default).
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
runs=${BENCH_RUNS:-20}
work=$(mktemp -d)
westons=()
trap 'for w in "${westons[@]}"; do kill "$w" 2>/dev/null || true; done; rm -rf "$work"' EXIT
. "$here/common.sh"

# Compositors of our own, in a runtime folder of their own.
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=wayland
unset DISPLAY
compositor() {   # socket weston-arguments...
    local socket=$1
    shift
    weston --backend=headless-backend.so --use-pixman --socket="$socket" --idle-time=0 --width=1024 --height=768 \
        "$@" >"$work/$socket.log" 2>&1 &
    westons+=($!)
    for _ in $(seq 100); do [ -S "$work/run/$socket" ] && break; sleep 0.1; done
    [ -S "$work/run/$socket" ] || { echo "weston did not start: $(cat "$work/$socket.log")" >&2; return 1; }
}
compositor kvr-bench || exit 1
export WAYLAND_DISPLAY=kvr-bench


# Start-up to the first presented frame: each program started from a clock reading taken
# just before it, by the same preloaded library; the two alternate.
started() {   # folder program arguments...
    local folder=$1
    shift
    (cd "$folder" && python3 -c '
import os, sys, time
os.environ["LD_PRELOAD"] = sys.argv[1]
os.environ["KVR_BENCH_START"] = str(time.clock_gettime_ns(time.CLOCK_MONOTONIC))
os.execv(sys.argv[2], sys.argv[2:])' "$build/bench/libfirst_frame.so" "$@" 2>/dev/null) || true
}
game_folder "$work/start" 10 16 10
cp "$build/bench/floor" "$work/start/"
started "$work/start" ./kvrgame >/dev/null   # the first start makes the data files
: >"$work/game_start" && : >"$work/floor_start"
for _ in $(seq "$runs"); do
    started "$work/start" ./kvrgame >>"$work/game_start"
    started "$work/start" ./floor >>"$work/floor_start"
done
game_start=$(grep -E '^[0-9.]+$' "$work/game_start" | stats)
floor_start=$(grep -E '^[0-9.]+$' "$work/floor_start" | stats)

# The displays, played inside the real program by the tests' player: fixed-time rounds at
# 1 s and a challenge session at 650, 430 and 210 ms; the history keeps each display's
# presented duration beside the time asked.
play() {   # folder variable value done-text [file the text comes in]
    (cd "$1" && exec env "$2=$3" LD_PRELOAD="$build/bench/libbench_wayland_player.so" ./kvrgame 2>>"$1/told" >/dev/null) &
    local game=$!
    for _ in $(seq 6000); do grep -q "$4" "${5:-$1/told}" 2>/dev/null && break; sleep 0.1; done
    kill -TERM "$game" 2>/dev/null || true
    wait "$game" 2>/dev/null || true
}
game_folder "$work/shows" 10 16 "$runs"
play "$work/shows" KVR_PLAYER_ROUNDS "$runs" "player: round done"
play "$work/shows" KVR_PLAYER_CHALLENGE $((3 * runs)) "player: challenge done"
hz=$(sed -n 's/^player: refresh \([0-9.]*\) Hz$/\1/p' "$work/shows/told" | head -1)
period=$(awk -v hz="${hz:-0}" 'BEGIN { printf "%.3f", (hz > 0 ? 1000 / hz : 0) }')
# Each display's error (ms) against the fewest whole periods not shorter than the time asked
# (matched to within 5 us), by time asked.
sqlite3 "$work/shows/History.db" "SELECT shown_ms, ifnull(presented_us, -1) FROM rounds WHERE shown_ms IS NOT NULL" |
    awk -F'|' -v p="$period" '{ if ($2 < 0) { print $1, "none"; next }
        n = int(($1 - 0.005) / p); if (n * p < $1 - 0.005) n++; if (n < 1) n = 1
        printf "%d %.3f\n", $1, $2 / 1000 - n * p }' >"$work/errors"

# Answers against presses from outside the game: a compositor with our module
# (weston_presser.cpp), whose seat clicks the start circle and then the challenge's squares
# at known delays after the mask's presentation; the player inside the game only opens the
# challenge's window, full screen. The history keeps each answer to the microsecond.
answers="$work/answers/presses"
per=$(((runs + 1) / 2))
game_folder "$work/answers" 10 16 "$per"
: >"$work/answer_errors"
if KVR_PRESSER_OUT="$answers" KVR_PRESSER_TRIALS=$((3 * per)) KVR_PRESSER_DELAYS="150 300 75 500 250 400" \
    compositor kvr-answers --modules="$build/bench/weston_presser.so"; then
    WAYLAND_DISPLAY=kvr-answers play "$work/answers" KVR_PLAYER_CHALLENGE open "^done$" "$answers"
    python3 "$here/answer_errors.py" "$work/answers/History.db" "$answers" >"$work/answer_errors"
fi

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
start_ratio=$(ratio "$(field "$game_start" 1)" "$(field "$floor_start" 1)")
row "Wayland: start-up to the first presented frame, bare Qt window (ms)" $floor_start "" ""
row "Wayland: start-up to the first presented frame, Kivora (ms)" $game_start "≤ 1.5 × bare window: $start_ratio ×" \
    "$(awk -v r="$start_ratio" 'BEGIN { print (r <= 1.5) ? "met" : "**missed**" }')"
for ms in 210 430 650 1000; do
    values=$(awk -v m="$ms" '$1 == m { print $2 }' "$work/errors")
    count=$(echo "$values" | grep -c . || true)
    none=$(echo "$values" | grep -c none || true)
    name="Wayland: numbers shown $ms ms, presented against $ms ms in whole ${period} ms periods, never fewer (error, ms)"
    if [ "$count" = 0 ] || [ "$none" != 0 ] || [ "$period" = 0.000 ]; then
        row "$name" "—" "" "" "" "not measured ($none of $count without feedback)"
        continue
    fi
    d=$(echo "$values" | stats)
    ok=$(awk -v m="$(field "$d" 1)" -v lo="$(field "$d" 2)" -v hi="$(field "$d" 3)" -v p="$period" 'BEGIN {
        m = m < 0 ? -m : m; lo = lo < 0 ? -lo : lo; hi = hi < 0 ? -hi : hi; w = lo > hi ? lo : hi
        print (m <= p / 2 && w <= p) ? "met" : "**missed**" }')
    row "$name" $d "every display within one period, median within half ($count displays)" "$ok"
done
answer_row "Wayland: challenge's answer time against the press sent from the compositor's seat, from the mask's presentation (error, ms)" \
    "$work/answer_errors"
