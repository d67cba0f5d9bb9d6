#!/usr/bin/env bash
# Runs every fuzz target of BUILD (default build-fuzz) for SECONDS (default 60) each, JOBS
# targets at a time, on its seed corpus fuzz/corpus/<Name>/ and on a working corpus kept in
# BUILD/corpus/<Name>/ (the seeds in the repository are never written). An input that
# breaks a rule, crashes or trips a sanitizer is kept in BUILD/findings/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
seconds=${2:-60}
jobs=${JOBS:-$(nproc)}

export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:print_stacktrace=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
mkdir -p "$build/findings" "$build/logs"

run_one() {
    local name=$1 build=$2 seconds=$3
    mkdir -p "$build/corpus/$name"
    local log="$build/logs/$name.log"
    local status=0
    "$build/fuzz/${name}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
        -print_final_stats=1 -artifact_prefix="$build/findings/$name-" \
        "$build/corpus/$name" "fuzz/corpus/$name" >"$log" 2>&1 || status=$?
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    if [ "$status" -eq 0 ]; then
        echo "fuzz $name: ${runs:-?} executions in ${seconds}s, 0 findings"
    else
        echo "fuzz $name: FINDING (exit $status), see $log and $build/findings/"
        grep -E "ERROR|broken|runtime error|SUMMARY" "$log" | head -5
    fi
    return "$status"
}
export -f run_one

names=$(for f in fuzz/*.cpp; do basename "$f" .cpp; done)
echo "$names" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$build" "$seconds"
