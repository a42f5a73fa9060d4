#!/usr/bin/env bash
# Installs what is missing, builds, installs into ./stage and opens the window on the default
# database (or on the data directory given as the first argument).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD_DIR=build bash scripts/build.sh
cmake --install build >/dev/null
bash scripts/default-database.sh
exec stage/bin/wordlode "$@"
