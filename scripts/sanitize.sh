#!/usr/bin/env bash
# The sanitizer job: builds everything (module, host, tests) with AddressSanitizer and
# UndefinedBehaviorSanitizer and the libFuzzer instrumentation, with clang, into ${BUILD_DIR:-build-asan};
# runs the whole test suite there, then each fuzz target for ${FUZZ_SECONDS:-20} seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
export BUILD_DIR=${BUILD_DIR:-build-asan}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
CC=clang-14 CXX=clang++-14 cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCTB_SANITIZE=address,undefined -DCTB_FUZZ=ON "${launcher[@]}"
cmake --build "$BUILD_DIR" -j "$(nproc)"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# Qt, fontconfig and the GL stack keep allocations to the end of the process: leaks are looked for by
# the fuzz targets, which run our code alone.
ASAN_OPTIONS=detect_leaks=0:detect_stack_use_after_return=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"
scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
