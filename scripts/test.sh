#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the plain build, the Debian package,
# then the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer, the core
# libraries' tests under ThreadSanitizer, then the fuzz targets for a minute each. Window tests
# run under Xvfb.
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

# The tests of the libraries that run work on several threads, and the builder's in-process
# tests, under ThreadSanitizer: only those test programs are built. Left out: the commit tests,
# which run the built program as child processes and hold up the stage for minutes, and the one
# test whose forked child starts a thread of its own after its parent has started threads
# (which ThreadSanitizer does not support).
if [ "${WORDLODE_SKIP_TSAN:-}" = "" ]; then
  cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DWORDLODE_SANITIZE=thread \
    -DWORDLODE_BUILD_APP=OFF -DWORDLODE_BUILD_BENCH=OFF -DWORDLODE_BUILD_MAN=OFF >/dev/null
  cmake --build build-tsan -j "$(nproc)" --target base_tests db_tests db_layout_tests \
    settings_tests query_tests listing_tests search_tests builder_tests
  (cd build-tsan && ctest --output-on-failure --timeout 900 -j "$(nproc)" \
    -R '^(base|db|db_layout|settings|query|listing|search|builder)_tests\.' \
    -E '^builder_tests\.(CommitTest\..*|BuildInput\.ReadsStandardInputAndStopsAtItsFirstBadLine)$')
fi

# Every fuzz target for a minute (clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer); any crash fails the run.
if [ "${WORDLODE_SKIP_FUZZ:-}" = "" ]; then
  bash fuzz/run.sh "${WORDLODE_FUZZ_SECONDS:-60}"
fi
