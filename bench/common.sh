# What the benchmark scripts share; sourced by run.sh and wayland.sh, which set $build.

# median min max of the numbers on standard input, to three decimals
stats() { sort -g | awk '{ v[NR] = $1 } END {
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.3f %.3f %.3f\n", m, v[1], v[NR] }'; }
row() { printf '| %s | %s | %s | %s | %s | %s |\n' "$@"; }
field() { echo "$1" | cut -d' ' -f"$2"; }

# The row of the challenge's answer times against presses sent from outside, from the
# "answer_error_ms" lines of File: median, least and largest error, and the budget: over
# 30 answers or more, the mean within ±0.3 ms, the median size within 0.6 ms, the worst
# within 1.5 ms.
answer_row() {   # name file
    local values mean size ok
    values=$(awk '$1 == "answer_error_ms" { print $2 }' "$2")
    if [ -z "$values" ]; then
        row "$1" "—" "" "" "" "not measured"
        return
    fi
    mean=$(echo "$values" | awk '{ s += $1 } END { printf "%.3f %d\n", s / NR, NR }')
    size=$(echo "$values" | awk '{ print ($1 < 0 ? -$1 : $1) }' | stats)
    ok=$(awk -v mean="$(field "$mean" 1)" -v med="$(field "$size" 1)" -v w="$(field "$size" 3)" -v n="$(field "$mean" 2)" \
        'BEGIN { m = mean < 0 ? -mean : mean; print (n >= 30 && m <= 0.3 && med <= 0.6 && w <= 1.5) ? "met" : "**missed**" }')
    row "$1" $(echo "$values" | stats) \
        "mean $(field "$mean" 1) within ±0.3, median size $(field "$size" 1) ≤ 0.6, worst $(field "$size" 3) ≤ 1.5 ($(field "$mean" 2) answers)" "$ok"
}

# A game folder with the program and earlier settings: the fixed-time mode, Cards cards
# shown for ShowTime tenths of a second, the window at 100, 100; challenge sessions of
# Trials per display time.
game_folder() {   # folder show-time cards trials
    rm -rf "$1" && mkdir -p "$1"
    cp "$build/kvrgame" "$1/"
    python3 - "$1" "$2" "$3" "$4" <<'PY'
import os, struct, sys
folder, show, cards, trials = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
settings = bytearray(64)
struct.pack_into('<hhhhhh', settings, 0, 11, show, cards, 0, 100, 100)
settings[12] = 1
struct.pack_into('<hh', settings, 14, 1, 16)
open(folder + '/kvrgame.dat', 'wb').write(settings)
lab = bytearray(16)
struct.pack_into('<h', lab, 0, 1)
struct.pack_into('<h', lab, 4, trials)
# KVR_BENCH_SOUNDS=off measures the game with its sounds turned off, to set beside a run
# with them on.
lab[8] = 1 if os.environ.get('KVR_BENCH_SOUNDS') == 'off' else 0
open(folder + '/kvrlab.dat', 'wb').write(lab)
PY
}
