#!/usr/bin/env bash
# Runs every measurement against the release build in $1 and writes bench/results.md.
# Needs Xvfb, hyperfine, /usr/bin/time and Google Benchmark (make bench installs them).
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out="$here/results.md"
runs=${BENCH_RUNS:-20}
work=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT

# Our own X server, on a display it chooses.
exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null)
xvfb=$!
read -r display <&3
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

# median min max of the numbers on standard input, to one decimal (three for small ones)
stats() { sort -g | awk '{ v[NR] = $1 } END {
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.3f %.3f %.3f\n", m, v[1], v[NR] }'; }
row() { printf '| %s | %s | %s | %s | %s | %s |\n' "$@"; }

echo "start-up (hyperfine, $runs runs each)..."
cp "$build/bench/floor" "$build/bench/startup_probe" "$work/"
(cd "$work" && ./startup_probe >/dev/null 2>&1 || true)   # first start makes the data files
hyperfine -N --warmup 3 --runs "$runs" --export-json "$work/startup.json" \
    "$work/floor --quit-after-paint" "$work/startup_probe" >/dev/null
# The run times of the two commands, in seconds, into t1 and t2.
awk -v dir="$work" '/"times": \[/ { k++; cap = 1; next } cap && /\]/ { cap = 0; next }
     cap { gsub(/[ ,]/, ""); print > (dir "/t" k) }' "$work/startup.json"
floor_start=$(awk '{ print $1 * 1000 }' "$work/t1" | stats)
game_start=$(awk '{ print $1 * 1000 }' "$work/t2" | stats)

echo "memory (/usr/bin/time -v, 10 runs each)..."
peak() { for _ in $(seq 10); do (cd "$work" && /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident/ { print $2 / 1024 }'); done | stats; }
floor_rss=$(peak ./floor --quit-after-paint)
game_rss=$(peak ./startup_probe)

echo "timing of rounds (in-process probe, $runs rounds each)..."
(cd "$work" && "$build/bench/timing_probe" "$runs" 2>/dev/null) > "$work/timing.txt"
measure() { awk -v m="$1" '$1 == m { print $2 }' "$work/timing.txt" | stats; }

echo "RecordOutcome (Google Benchmark)..."
(cd "$work" && "$build/bench/record_outcome_bench" --benchmark_format=csv 2>/dev/null) > "$work/record.csv"
record=$(awk -F, '/^"RecordOutcomeBothFiles\/repeats:[0-9]+",/ { print $3 }' "$work/record.csv" | stats)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v <= limit) ? "met" : "**missed**" }'; }
field() { echo "$1" | cut -d' ' -f"$2"; }

start_ratio=$(ratio "$(field "$game_start" 1)" "$(field "$floor_start" 1)")
rss_ratio=$(ratio "$(field "$game_rss" 1)" "$(field "$floor_rss" 1)")
abs_max() { echo "$1" | awk '{ a = $2 < 0 ? -$2 : $2; b = $3 < 0 ? -$3 : $3; print (a > b) ? a : b }'; }

{
    echo "# Kivora benchmarks"
    echo
    echo "Written by \`make bench\` on $(date -u '+%Y-%m-%d %H:%M UTC')."
    echo "Machine: $(uname -m), $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo),"
    echo "$(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo) memory, $(. /etc/os-release; echo "$PRETTY_NAME"), Xvfb."
    echo
    echo "Median, least and largest of the runs. The floor is a minimal Qt Widgets program"
    echo "(\`bench/floor.cpp\`) that opens one window of the game's size with one label."
    echo
    row "measurement" "median" "min" "max" "budget" "verdict"
    row "---" "---" "---" "---" "---" "---"
    row "start-up to the painted main window, floor (ms)" $floor_start "" ""
    row "start-up to the painted main window, Kivora (ms)" $game_start "≤ 1.5 × floor: $start_ratio ×" "$(verdict "$start_ratio" 1.5)"
    row "peak RSS after start-up, floor (MiB)" $floor_rss "" ""
    row "peak RSS after start-up, Kivora (MiB)" $game_rss "≤ 1.3 × floor: $rss_ratio ×" "$(verdict "$rss_ratio" 1.3)"
    cpu=$(measure display_cpu_percent)
    row "CPU during a 3.0 s fixed-time display (%)" $cpu "≤ 2 %" "$(verdict "$(field "$cpu" 3)" 2)"
    for t in 2 10 30; do
        d=$(measure "display_error_ms_$t")
        worst=$(abs_max "$d")
        short=$(echo "$d" | awk '{ print -$2 }')
        ok=$(awk -v m="$(field "$d" 1)" -v w="$worst" -v s="$short" 'BEGIN { m = m < 0 ? -m : m; print (m <= 16.7 && w <= 33.4 && s <= 16.7) ? "met" : "**missed**" }')
        row "numbers shown, ShowTime $t: error against $((t * 100)) ms" $d "median ≤ 16.7, worst ≤ 33.4, never short by > 16.7" "$ok"
    done
    m=$(measure memorize_error_ms)
    row "memorising time against the presses (ms error)" $m "≤ 2 ms" "$(verdict "$(abs_max "$m")" 2)"
    c=$(measure click_to_paint_ms)
    row "click on a hidden card to its painted caption (ms)" $c "median ≤ 2 ms" "$(verdict "$(field "$c" 1)" 2)"
    row "RecordOutcome with both atomic writes (ms)" $record "median ≤ 5 ms" "$(verdict "$(field "$record" 1)" 5)"
} > "$out"
cat "$out"
