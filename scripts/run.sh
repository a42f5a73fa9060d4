#!/usr/bin/env bash
# Installs what is missing, builds, installs into ./stage and opens the window on the default
# database (or on the data directory given as the first argument).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# The programs only: the tests and benchmarks are built by scripts/test.sh.
BUILD_DIR=build-run bash scripts/build.sh -DWORDLODE_BUILD_TESTS=OFF -DWORDLODE_BUILD_BENCH=OFF
cmake --install build-run >/dev/null
bash scripts/default-database.sh
exec stage/bin/wordlode "$@"
