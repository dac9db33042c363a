#!/usr/bin/env bash
# Runs every libFuzzer target of ${BUILD_DIR:-build-asan} (see scripts/sanitize.sh) from its seed inputs
# in fuzz/corpus/<target>/ and prints how many inputs each ran: for $1 seconds each (default 60), or, when
# FUZZ_RUNS is set, for that many inputs each (the long offline runs). FUZZ_ONLY=<target> runs one target.
# New inputs go to a scratch folder; a crashing input is kept as $BUILD_DIR/fuzz-findings/<target>-*.
# Exits non-zero when a target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-asan}
seconds=${1:-60}
findings="$BUILD_DIR/fuzz-findings"
mkdir -p "$findings"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Leaks are findings too; a slow input (10 s) or 2 GB of memory as well.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
for seeds in fuzz/corpus/*/; do
    target=$(basename "$seeds")
    mkdir -p "$work/$target"
    if [ -n "${FUZZ_RUNS:-}" ]; then limit=(-runs="$FUZZ_RUNS"); else limit=(-max_total_time="$seconds"); fi
    if [ -n "${FUZZ_ONLY:-}" ] && [ "$target" != "$FUZZ_ONLY" ]; then continue; fi
    if ! "$BUILD_DIR/fuzz/$target" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/$target-" "$work/$target" "$seeds" \
        >"$work/$target.log" 2>&1; then
        tail -60 "$work/$target.log"
        echo "fuzz: $target FOUND A FAULT (input kept in $findings)"
        status=1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target.log" | tail -1)
    took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$work/$target.log" | tail -1)
    echo "fuzz: $target ran ${runs:-?} inputs in ${took:-?}s"
done
exit $status
