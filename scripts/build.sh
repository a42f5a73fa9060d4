#!/usr/bin/env bash
# Configures and builds into BUILD_DIR (default: build) with any extra CMake arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${BUILD_DIR:-build}"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
  -DCMAKE_INSTALL_PREFIX="$PWD/stage" "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
