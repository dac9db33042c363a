#!/usr/bin/env bash
# The sanitizer job: builds everything (module, host, tests, fuzz targets) with clang, AddressSanitizer,
# UndefinedBehaviorSanitizer and the libFuzzer instrumentation into ${BUILD_DIR:-build-asan}, warnings as
# errors; runs the whole test suite there, then each fuzz target for ${FUZZ_SECONDS:-20} seconds.
# CI runs it after scripts/test.sh (which installs clang and the sanitizer runtimes).
set -euo pipefail
cd "$(dirname "$0")/.."
export BUILD_DIR=${BUILD_DIR:-build-asan}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# -O1 with line tables only: the sanitizers' usual optimisation level, readable stack traces, and a build
# that fits CI's time. The benchmarks are not built here.
CC=clang-14 CXX=clang++-14 cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
    -DCTB_SANITIZE=address,undefined -DCTB_FUZZ=ON -DCTB_BENCH=OFF -DCTB_WERROR=ON "${launcher[@]}"
cmake --build "$BUILD_DIR" -j "$(nproc)"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# Qt, fontconfig and the GL stack keep allocations to the end of the process: leaks are looked for by
# the fuzz targets, which run our code alone.
ASAN_OPTIONS=detect_leaks=0:detect_stack_use_after_return=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"
scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
