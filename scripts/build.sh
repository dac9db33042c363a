#!/usr/bin/env bash
# Configures and builds the project into ${BUILD_DIR:-build}: the packager's Release configuration (-O3,
# where GCC warns most) with warnings as errors (build type in BUILD_TYPE, extra configure
# options in CMAKE_ARGS).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-Release} -DCTB_WERROR=ON \
      ${CMAKE_ARGS:-}
cmake --build "$BUILD_DIR" -j "$(nproc)"
