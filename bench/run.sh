#!/usr/bin/env bash
# Builds the benchmarks in Release mode and runs every Google Benchmark program (the result-area
# benchmark under Xvfb). Extra arguments go to each program, e.g. --benchmark_filter=Literal.
# Whole-process comparisons are bench/compare.sh and bench/build_vs_sort.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD_DIR=build-release BUILD_TYPE=Release bash scripts/build.sh -DWORDLODE_BUILD_TESTS=ON
for program in build-release/bench/*_bench; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  case "$program" in
    # Not a Google Benchmark program: it needs a database and queries (see its header), e.g.
    # xvfb-run -a -s '-screen 0 1280x1024x24' build-release/bench/window_loop_bench BIGDIR/db 'AD*' ERAS
    *window_loop_bench) echo "(needs DATADIR QUERY...; skipped)" ;;
    *result_area_bench | *window_query_bench) xvfb-run -a -s '-screen 0 1024x768x24' "$program" "$@" ;;
    *) "$program" "$@" ;;
  esac
done
