#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the plain build, the Debian package,
# then the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzz
# targets for a minute each. Window tests run under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

BUILD_DIR=build bash scripts/build.sh
(cd build && ctest --output-on-failure --timeout 900 -j "$(nproc)")

# The Debian package: built with dpkg-buildpackage, checked with lintian, unpacked and run (and,
# as root, installed and removed again).
if [ "${WORDLODE_SKIP_PACKAGE:-}" = "" ]; then
  bash scripts/package-test.sh
fi

if [ "${WORDLODE_SKIP_SANITIZE:-}" = "" ]; then
  BUILD_DIR=build-sanitize BUILD_TYPE=Debug bash scripts/build.sh -DWORDLODE_SANITIZE=ON \
    -DWORDLODE_BUILD_BENCH=OFF
  (cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure --timeout 900 -j "$(nproc)")
fi

# Every fuzz target for a minute (clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer); any crash fails the run.
if [ "${WORDLODE_SKIP_FUZZ:-}" = "" ]; then
  bash fuzz/run.sh "${WORDLODE_FUZZ_SECONDS:-60}"
fi
