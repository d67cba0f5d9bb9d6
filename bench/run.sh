#!/usr/bin/env bash
# Runs every measurement against the release build in $1 and writes bench/results.md.
# Needs Xvfb, xdotool and Google Benchmark (make bench installs them).
set -euo pipefail
# The machine may be shared: as root, the measurements run in a scheduling group of their
# own that asks for the CPU first, so that other work does not sit in the way of a paint.
if [ "$(id -u)" = 0 ] && [ -z "${KVR_BENCH_GROUP:-}" ] && command -v setsid >/dev/null; then
    KVR_BENCH_GROUP=1 exec setsid "$0" "$@"
fi
if [ -n "${KVR_BENCH_GROUP:-}" ]; then
    echo -20 > /proc/self/autogroup 2>/dev/null || true
    renice -n -20 $$ >/dev/null 2>&1 || true
fi
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out="$here/results.md"
runs=${BENCH_RUNS:-20}
work=$(mktemp -d)
pulse=""
trap 'kill "$xvfb" $pulse 2>/dev/null || true; rm -rf "$work"' EXIT

# Our own X server, on a display it chooses.
exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null)
xvfb=$!
read -r display <&3
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

# A sound server of our own with a null sink: the game's sounds are really played (and the
# sound thread really works) while the game is measured.
if command -v pulseaudio >/dev/null; then
    mkdir -p "$work/pulse/run"
    HOME="$work/pulse" XDG_RUNTIME_DIR="$work/pulse/run" pulseaudio -n --daemonize=no --exit-idle-time=-1 \
        --use-pid-file=no --log-level=error -L "module-null-sink sink_name=bench_null" \
        -L "module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/native" >/dev/null 2>&1 &
    pulse=$!
    for _ in $(seq 100); do [ -S "$work/pulse/native" ] && break; sleep 0.1; done
    export PULSE_SERVER="unix:$work/pulse/native"
fi

. "$here/common.sh"

# Start-up as a player sees it: from just before the program starts to its first painted
# menu bar on the X server, the game and the window floor (a plain Qt program showing the
# same window with Qt's defaults) taken in turn, pair by pair, so that the machine's load
# falls on both alike; which of the two goes first changes with every pair. A first start
# (an empty folder each time) and a returning player's (the files a run left); each run is
# stopped 300 ms after its first paint, when its peak memory is read (so that one run's end
# does not fall into the next one's start).
starts="$work/starts"
mkdir -p "$starts/run" && chmod 700 "$starts/run"
first="$starts/first" back="$starts/back"
game_folder "$back" 30 7 0
# What a first run leaves, ended as a desktop ends it.
(cd "$back" && XDG_RUNTIME_DIR="$starts/run" exec ./kvrgame >/dev/null 2>&1) &
game=$!
xdotool search --sync --onlyvisible --name '^Kivora$' >/dev/null 2>&1 || true
sleep 0.5
kill "$game" 2>/dev/null || true
wait "$game" 2>/dev/null || true
watched() {   # label program arguments...
    local label=$1
    shift
    XDG_RUNTIME_DIR="$starts/run" "$build/bench/start_watch" 300 "$@" 2>/dev/null | sed "s/^/$label /" >>"$starts/log" || true
}
start_pair() {   # pair-number label program arguments...
    local n=$1 label=$2
    shift 2
    if [ $((n % 2)) = 0 ]; then
        watched "$label" "$@"
        watched "$label-floor" "$build/bench/floor" --game-window
    else
        watched "$label-floor" "$build/bench/floor" --game-window
        watched "$label" "$@"
    fi
}
# Three times as many pairs as other runs: a start-up is short against the noise of a
# shared machine.
pairs=$((3 * runs))
echo "start-up to the first painted menu bar ($pairs pairs of each kind of start)..."
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
: >"$starts/log"
for i in $(seq "$pairs"); do
    rm -rf "$first" && mkdir -p "$first" && cp "$build/kvrgame" "$first/"
    start_pair "$i" first "$first/kvrgame"
    start_pair "$((i + 1))" back "$back/kvrgame"
    start_pair "$i" english "$back/kvrgame" --lang=en
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
started() { awk -v l="$1" -v m="$2" '$1 == l && $2 == m { print $3 }' "$starts/log" | stats; }
first_start=$(started first start_ms)
first_floor=$(started first-floor start_ms)
back_start=$(started back start_ms)
back_floor=$(started back-floor start_ms)
english_start=$(started english start_ms)
english_floor=$(started english-floor start_ms)
game_rss=$(started back peak_rss_mib)
window_rss=$(started back-floor peak_rss_mib)

echo "switching the language with every window open ($runs switches)..."
cp "$build/kvrcharts.so" "$work/"
(cd "$work" && "$build/bench/language_probe" "$runs" "$work/kvrcharts.so" 2>/dev/null) > "$work/language.txt"
switch=$(awk '$1 == "language_switch_ms" { print $2 }' "$work/language.txt" | stats)

echo "a sound's request (in-process probe, $runs sounds)..."
(cd "$work" && "$build/bench/sound_probe" "$runs" 2>/dev/null) > "$work/sound.txt"
smeasure() { awk -v m="$1" '$1 == m { print $2 }' "$work/sound.txt" | stats; }

echo "timing of rounds (in-process probe, $runs rounds each)..."
(cd "$work" && "$build/bench/timing_probe" "$runs" 2>/dev/null) > "$work/timing.txt"
measure() { awk -v m="$1" '$1 == m { print $2 }' "$work/timing.txt" | stats; }

# How long the numbers stand on the X server's screen, watched from outside the real
# program: the fixed-time mode at 1 and 3 s, the challenge's 650, 430 and 210 ms.
# The first shown window whose title matches, waited for up to ten seconds.
shown_window() {
    local window=""
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [ -n "$window" ] && break
        sleep 0.1
    done
    echo "$window"
}
watch_game() {   # settings-show-time lab-trials display_watch-arguments...
    local dir="$work/game" show=$1 trials=$2
    shift 2
    game_folder "$dir" "$show" 7 "$trials"
    mkdir -p "$dir/run"
    (cd "$dir" && XDG_RUNTIME_DIR="$dir/run" LD_PRELOAD="${GAME_PRELOAD:-}" exec ./kvrgame >/dev/null 2>&1) &
    local game=$!
    local window
    window=$(shown_window '^Kivora$')
    xdotool windowfocus --sync "$window"
    if [ "$trials" -gt 0 ]; then
        # The challenge plays in its own window.
        xdotool key --delay 150 alt+c s
        window=$(shown_window '^チャレンジ$')
        xdotool windowfocus --sync "$window"
        sleep 0.3
    fi
    # The watch is the instrument: as root it runs at a real-time priority, so that it
    # reads each damage report when it arrives rather than when it next gets the CPU.
    "${rt[@]}" "$build/bench/display_watch" "$window" "$@" > "$dir/watch.txt" 2>/dev/null || true
    # Ended as a desktop ends it: the history is closed as at the player's exit.
    kill "$game" 2>/dev/null || true
    wait "$game" 2>/dev/null || true
    cat "$dir/watch.txt"
    # The answers' stored times against the delays the watch sent the clicks at after it
    # saw the mask: one "answer_error_ms" line per answer.
    if [ "$trials" -gt 0 ]; then
        # The clicks the X server took at once (its round trip right after the click within
        # half a millisecond) apart: a server held up stamps the click late, which no program
        # can see.
        python3 "$here/answer_errors.py" "$dir/History.db" "$dir/watch.txt" --taken
    fi
}
# The floors of the displays, watched the same way: for the challenge's, a minimal X client
# showing a square as its screen does; for the main window's, a bare Qt window of the game's
# board that repaints its buttons through Qt with the game's kind of wait.
watch_floor() {   # durations -- display_watch-arguments after the window...
    local durations=()
    while [ "$1" != -- ]; do durations+=("$1"); shift; done
    shift
    "$build/bench/square_floor" "${durations[@]}" &
    local floor=$! window
    window=$(shown_window '^floor-square$')
    xdotool windowfocus --sync "$window"
    "${rt[@]}" "$build/bench/display_watch" "$window" "$@" 2>/dev/null || true
    kill "$floor" 2>/dev/null || true
    wait "$floor" 2>/dev/null || true
}
watch_board_floor() {   # durations -- display_watch-arguments after the window...
    local durations=()
    while [ "$1" != -- ]; do durations+=("$1"); shift; done
    shift
    "$build/bench/floor" --game-window --timed-board "${durations[@]}" >/dev/null 2>&1 &
    local floor=$! window
    window=$(shown_window '^floor$')
    xdotool windowfocus --sync "$window"
    sleep 0.3
    "${rt[@]}" "$build/bench/display_watch" "$window" "$@" 2>/dev/null || true
    kill "$floor" 2>/dev/null || true
    wait "$floor" 2>/dev/null || true
}
# The instruments run at a real-time priority as root while the displays and answers are
# watched: the watch, and our own X server, which stamps each click sent through XTest when
# it takes it; held up by other work on a shared machine, it would stamp the click late,
# and no program could tell. (The start-ups above are measured with the server as a
# desktop runs it.)
rt=()
if [ "$(id -u)" = 0 ] && command -v chrt >/dev/null && chrt -f -p 10 "$xvfb" 2>/dev/null; then rt=(chrt -f 10); fi
echo "display times from outside (X server damage, $runs displays each)..."
: > "$work/outside.txt"
if [ -x "$build/bench/display_watch" ]; then
    # Each kind of display and its floor in turn: the main window's at 1 and 3 s against the
    # board floor, the challenge's against the square floor.
    watch_game 10 0 "$runs" F2 1000 >> "$work/outside.txt"
    watch_board_floor 1000 3000 -- $((2 * runs)) F2 1000 3000 > "$work/floor_main.txt"
    watch_game 30 0 "$runs" F2 3000 >> "$work/outside.txt"
    watch_game 0 "$runs" $((3 * runs)) challenge 210 430 650 -- 150 300 75 500 250 400 >> "$work/outside.txt"
    watch_floor 210 430 650 -- $((3 * runs)) challenge 210 430 650 -- 100 > "$work/floor.txt"
    # A deal that drops an open round, from the key to its numbers on the X server: on an
    # ordinary disk, and on one whose every sync waits 40 ms.
    watch_game 5 0 $((runs + 1)) F2 500 > "$work/drop-floor.txt"
    GAME_PRELOAD="$build/bench/slow_sync.so" KVR_SYNC_DELAY_MS=40 watch_game 5 0 $((runs + 1)) F2 500 \
        > "$work/drop-slow.txt"
fi
[ "${#rt[@]}" = 0 ] || chrt -o -p 0 "$xvfb" 2>/dev/null || true
# The 95th percentile and the largest of the numbers on standard input.
tail95() { sort -g | awk '{ v[NR] = $1 } END { i = int(0.95 * NR + 0.999); if (i < 1) i = 1
    printf "%.3f %.3f\n", v[i], v[NR] }'; }
challenge_errors() { awk '$1 ~ /^display_error_ms_(210|430|650)$/ { print $2 }' "$1"; }
outside() {
    local values
    values=$(awk -v m="$1" '$1 == m { print $2 }' "$work/outside.txt")
    [ -z "$values" ] || echo "$values" | stats
}

echo "RecordOutcome (Google Benchmark)..."
(cd "$work" && "$build/bench/record_outcome_bench" --benchmark_format=csv 2>/dev/null) > "$work/record.csv"
record=$(awk -F, '/^"RecordOutcomeBothFiles\/repeats:[0-9]+",/ { print $3 }' "$work/record.csv" | stats)
record_history=$(awk -F, '/^"RecordOutcomeWithHistoryRow\/repeats:[0-9]+",/ { print $3 }' "$work/record.csv" | stats)

echo "history of 100 000 rounds (in-process probe, $runs samples each)..."
(cd "$work" && "$build/bench/history_probe" "$runs" 2>/dev/null) > "$work/history.txt"
hmeasure() { awk -v m="$1" '$1 == m { print $2 }' "$work/history.txt" | stats; }

echo "a deal that drops an open round, on a disk whose every sync waits 40 ms ($runs deals each)..."
(cd "$work" && "$build/bench/deal_probe" "$runs" 2>/dev/null) > "$work/deal-floor.txt"
(cd "$work" && LD_PRELOAD="$build/bench/slow_sync.so" KVR_SYNC_DELAY_MS=40 "$build/bench/deal_probe" "$runs" 2>/dev/null) \
    > "$work/deal-slow.txt"
dmeasure() { awk -v m="$2" '$1 == m { print $2 }' "$work/deal-$1.txt" | stats; }

echo "on a Wayland compositor (weston headless, $runs starts and displays each)..."
wayland=$(BENCH_RUNS="$runs" "$here/wayland.sh" "$build" 2>/dev/null) ||
    wayland="| Wayland measurements (bench/wayland.sh) | — |  |  |  | failed |"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v <= limit) ? "met" : "**missed**" }'; }

first_ratio=$(ratio "$(field "$first_start" 1)" "$(field "$first_floor" 1)")
back_ratio=$(ratio "$(field "$back_start" 1)" "$(field "$back_floor" 1)")
english_ratio=$(ratio "$(field "$english_start" 1)" "$(field "$english_floor" 1)")
rss_ratio=$(ratio "$(field "$game_rss" 1)" "$(field "$window_rss" 1)")
abs_max() { echo "$1" | awk '{ a = $2 < 0 ? -$2 : $2; b = $3 < 0 ? -$3 : $3; print (a > b) ? a : b }'; }

{
    echo "# Kivora benchmarks"
    echo
    echo "Written by \`make bench\` on $(date -u '+%Y-%m-%d %H:%M UTC')."
    echo "Machine: $(uname -m), $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo),"
    echo "$(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo) memory, $(. /etc/os-release; echo "$PRETTY_NAME"), Xvfb."
    echo
    echo "Build: $(awk -F= '/^CMAKE_BUILD_TYPE:/ { print $2 }' "$build/CMakeCache.txt")."
    echo
    echo "Median, least and largest of the runs. The window floor (\`floor --game-window\`,"
    echo "\`bench/floor.cpp\`) is a plain Qt Widgets program that shows what the main window shows:"
    echo "the Japanese menu bar, 16 \"○\" buttons, the start button and the labels in the game's font,"
    echo "with Qt's defaults. Start-up is watched on the X server (\`bench/start_watch.cpp\`): from"
    echo "just before the program starts to the damage after which its window shows a painted menu"
    echo "bar; the game and the floor in turn, $pairs pairs of each kind of start. Load average (1, 5,"
    echo "15 min) over the start-up pairs: $load_before at their start, $load_after at their end."
    echo
    row "measurement" "median" "min" "max" "budget" "verdict"
    row "---" "---" "---" "---" "---" "---"
    row "start-up to the first painted menu bar, first start: window floor (ms)" $first_floor "" ""
    row "start-up to the first painted menu bar, first start: Kivora (ms)" $first_start "≤ 1.10 × floor: $first_ratio ×" "$(verdict "$first_ratio" 1.10)"
    row "start-up to the first painted menu bar, returning player: window floor (ms)" $back_floor "" ""
    row "start-up to the first painted menu bar, returning player: Kivora (ms)" $back_start "≤ 1.10 × floor: $back_ratio ×" "$(verdict "$back_ratio" 1.10)"
    row "start-up in English (--lang=en), returning player: window floor (ms)" $english_floor "" ""
    row "start-up in English (--lang=en), returning player: Kivora (ms)" $english_start "≤ 1.10 × floor: $english_ratio ×" "$(verdict "$english_ratio" 1.10)"
    row "switching the language with every window open, to the windows repainted (ms)" $switch "median ≤ 100 ms" "$(verdict "$(field "$switch" 1)" 100)"
    row "peak RSS 300 ms after the first paint, returning player: window floor (MiB)" $window_rss "" ""
    row "peak RSS 300 ms after the first paint, returning player: Kivora (MiB)" $game_rss "≤ 1.10 × floor: $rss_ratio ×" "$(verdict "$rss_ratio" 1.10)"
    cpu=$(measure display_cpu_percent)
    row "CPU during a 3.0 s fixed-time display (%)" $cpu "≤ 2 %" "$(verdict "$(field "$cpu" 3)" 2)"
    # Outside: from the numbers' arrival on the X server to the mask's; inside: from the
    # numbers' paint to the mask's, in the program (the challenge's mask is filled by the
    # server before it is painted: there, the program's own account of its display).
    # Never short is judged on the screen: inside, the mask is painted a little before the
    # end so that it reaches the screen on time.
    display_row() {   # where milliseconds "median min max" least-allowed budget-text [worst-allowed]
        local d=$3 worst ok
        [ -n "$d" ] || { row "numbers shown $2 ms, $1 (error, ms)" "—" "" "" "" "not measured"; return; }
        worst=$(abs_max "$d")
        ok=$(awk -v m="$(field "$d" 1)" -v w="$worst" -v least="$(field "$d" 2)" -v floor="$4" -v most="${6:-3}" \
            'BEGIN { m = m < 0 ? -m : m; print (m <= 1 && w <= most && least >= floor) ? "met" : "**missed**" }')
        row "numbers shown $2 ms, $1 (error, ms)" $d "$5" "$ok"
    }
    # Outside, each display time against the square floor watched the same way in the same
    # run: the median within 1 ms of the time asked, the 95th percentile within 1 ms of the
    # floor's, none short.
    outside_row() {   # name milliseconds floor-file
        local d tail floor_tail ok
        d=$(outside "display_error_ms_$2")
        [ -n "$d" ] || { row "numbers shown $2 ms, $1 (error, ms)" "—" "" "" "" "not measured"; return; }
        tail=$(awk -v m="display_error_ms_$2" '$1 == m { print $2 }' "$work/outside.txt" | tail95)
        floor_tail=$(awk -v m="display_error_ms_$2" '$1 == m { print $2 }' "$3" | tail95)
        ok=$(awk -v m="$(field "$d" 1)" -v least="$(field "$d" 2)" -v t="$(field "$tail" 1)" -v f="$(field "$floor_tail" 1)" \
            'BEGIN { m = m < 0 ? -m : m; print (m <= 1 && least >= 0 && t <= f + 1) ? "met" : "**missed**" }')
        row "numbers shown $2 ms, $1 (error, ms)" $d "median within ±1, 95th $(field "$tail" 1) ≤ floor's $(field "$floor_tail" 1) + 1, never short" "$ok"
    }
    floor_row() {   # milliseconds floor-file
        local values
        values=$(awk -v m="display_error_ms_$1" '$1 == m { print $2 }' "$2")
        [ -z "$values" ] || row "floor shown $1 ms, outside (X server) (error, ms)" $(echo "$values" | stats) "" ""
    }
    for ms in 210 430 650; do
        floor_row "$ms" "$work/floor.txt"
        outside_row "challenge's screen, outside (X server)" "$ms" "$work/floor.txt"
    done
    for ms in 1000 3000; do
        floor_row "$ms" "$work/floor_main.txt"
        outside_row "main window, outside (X server)" "$ms" "$work/floor_main.txt"
    done
    for ms in 210 430 650; do
        display_row "challenge's screen, inside (the program's own account)" "$ms" "$(measure "display_error_ms_$ms")" -3 \
            "median within ±1, worst within ±3"
    done
    for ms in 1000 3000; do
        display_row "inside (paint events)" "$ms" "$(measure "display_error_ms_$ms")" -3 \
            "median within ±1, worst within ±3"
    done
    answer_row "challenge's answer time against the click sent from outside (error, ms)" "$work/outside.txt"
    p=$(outside answer_error_prompt_ms)
    [ -z "$p" ] || row "the same, the clicks the X server took at once (its next round trip within 0.5 ms; error, ms)" $p \
        "$(awk '$1 == "answer_error_prompt_ms" { n++ } END { print n }' "$work/outside.txt") answers" ""
    m=$(measure memorize_error_ms)
    row "memorising time against the presses (ms error)" $m "≤ 2 ms" "$(verdict "$(abs_max "$m")" 2)"
    k=$(measure key_to_paint_ms)
    row "board key on a hidden card to its painted caption (ms)" $k "median ≤ 2 ms" "$(verdict "$(field "$k" 1)" 2)"
    c=$(measure click_to_paint_ms)
    row "click on a hidden card to its painted caption (ms)" $c "median ≤ 2 ms" "$(verdict "$(field "$c" 1)" 2)"
    sreq=$(smeasure sound_request_ms)
    row "a sound's request on the game's thread, handed to the sound thread (ms)" $sreq "median ≤ 0.2 ms" "$(verdict "$(field "$sreq" 1)" 0.2)"
    sstart=$(smeasure sound_started_ms)
    row "the same, to the sound started by the library on its thread (ms)" $sstart "—" "—"
    srss=$(smeasure sound_library_rss_mib)
    row "memory the sound library adds once loaded, after start-up (MiB)" $srss "—" "—"
    row "RecordOutcome with both atomic writes (ms)" $record "median ≤ 5 ms" "$(verdict "$(field "$record" 1)" 5)"
    row "RecordOutcome and the history row (ms)" $record_history "median ≤ 5 ms" "$(verdict "$(field "$record_history" 1)" 5)"
    for disk in floor slow; do
        d=$(awk '$1 == "drop_deal_to_screen_ms" { print $2 }' "$work/drop-$disk.txt" 2>/dev/null | stats)
        [ "$disk" = floor ] && row "deal dropping an open round, key to its numbers on the X server, ordinary disk: the floor (ms)" $d "" "" ||
            row "the same on a disk whose every sync waits 40 ms (ms)" $d "median ≤ 10 ms" "$(verdict "$(field "$d" 1)" 10)"
    done
    deal_floor=$(dmeasure floor deal_drop_to_paint_ms)
    row "deal dropping an open round, press to its numbers painted, ordinary disk: the floor (ms)" $deal_floor "" ""
    deal_slow=$(dmeasure slow deal_drop_to_paint_ms)
    row "the same on a disk whose every sync waits 40 ms (ms)" $deal_slow "median ≤ 10 ms" "$(verdict "$(field "$deal_slow" 1)" 10)"
    deal_row=$(dmeasure slow deal_drop_row_written_ms)
    row "the same, press to the dropped round in the file, on the history's thread (ms)" $deal_row "—" "—"
    size=$(hmeasure history_bytes_per_round)
    row "History.db with 100 000 rounds (bytes per round)" $size "< 100" "$(verdict "$(field "$size" 1)" 99.99)"
    check=$(hmeasure history_open_check_ms)
    row "History.db of 100 000 rounds opened and checked, in the background (ms)" $check "—" "—"
    firstround=$(hmeasure history_first_round_ms)
    row "first round of a run into that history, on the game's thread (queued for its writer; ms)" $firstround "< 20 ms" "$(verdict "$(field "$firstround" 3)" 19.99)"
    first=$(hmeasure history_window_first_ms)
    row "progress window, first opening with the module's loading (ms)" $first "≤ 200 ms" "$(verdict "$(field "$first" 1)" 200)"
    win=$(hmeasure history_window_ms)
    row "progress window opened and painted, 100 000 rounds (ms)" $win "median ≤ 200 ms" "$(verdict "$(field "$win" 1)" 200)"
    add=$(hmeasure history_window_add_ms)
    row "round added to the open progress window, 100 000 rounds (ms)" $add "median ≤ 5 ms" "$(verdict "$(field "$add" 1)" 5)"
    addpaint=$(hmeasure history_window_add_painted_ms)
    row "the same, to the chart painted with it (ms)" $addpaint "—" "—"
    exp=$(hmeasure history_export_ms)
    row "CSV export of 100 000 rounds (ms)" $exp "median ≤ 1000 ms" "$(verdict "$(field "$exp" 1)" 1000)"
    # On weston's headless output: from a clock reading just before the program starts to
    # its first frame on the screen, and the displays as the compositor presented them.
    echo "$wayland"
} > "$out"
cat "$out"
