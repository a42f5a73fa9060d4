#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, -fsanitize=fuzzer,address,undefined, the libraries
# instrumented too) and runs each one for SECONDS, all at once, one process each, starting from
# its committed corpus in fuzz/corpus/<target>/ plus what earlier runs found. Prints per target
# the executions per second and the total executions; fails when any target crashes, leaks,
# hangs or runs out of memory, leaving the input that did it under the work directory.
#
#   fuzz/run.sh [SECONDS]   (default 60)
#   fuzz/run.sh seeds       rewrites the seed files of fuzz/corpus/ with fuzz_seeds
#
# The build directory is build-fuzz (FUZZ_BUILD_DIR overrides it); new inputs go to
# <build>/fuzz-work/<target>/corpus, never into the committed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
arg=${1:-60}

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
flags+=" -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$flags" -DWORDLODE_FUZZ=ON -DWORDLODE_BUILD_BENCH=OFF >/dev/null

if [ "$arg" = seeds ]; then
  cmake --build "$build" --target fuzz_seeds -j "$(nproc)" >/dev/null
  ASAN_OPTIONS=detect_leaks=0 "$build/fuzz/fuzz_seeds" "$root/fuzz/corpus"
  echo "seeds written to fuzz/corpus/"
  exit 0
fi
if ! [[ "$arg" =~ ^[0-9]+$ ]] || [ "$arg" -lt 1 ]; then
  echo "usage: fuzz/run.sh [SECONDS] | fuzz/run.sh seeds" >&2
  exit 2
fi
seconds=$arg

cmake --build "$build" --target fuzz_targets -j "$(nproc)" >/dev/null

# Longest input per target: a few small databases for the loader, a few hundred bytes for the
# settings file.
declare -A max_len=(
  [loader]=20000 [settings]=400 [theme_groups]=1024 [match]=160 [query]=300 [hit_counts]=4096
  [use_line]=1024 [builder]=4096 [puz_reader]=4096 [ipuz_reader]=4096 [jpz_reader]=4096
  [xd_reader]=4096 [across_text_reader]=4096 [commit_journal]=1024
)

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

targets=()
pids=()
for name in loader settings theme_groups match query hit_counts use_line builder puz_reader \
  ipuz_reader jpz_reader xd_reader across_text_reader commit_journal; do
  bin="$build/fuzz/fuzz_$name"
  [ -x "$bin" ] || continue
  work="$build/fuzz-work/$name"
  mkdir -p "$work/corpus" "$work/artifacts" "$root/fuzz/corpus/$name"
  "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len="${max_len[$name]}" -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
    "$work/corpus" "$root/fuzz/corpus/$name" >"$work/log" 2>&1 &
  targets+=("$name")
  pids+=($!)
done

failed=0
printf '%-18s %12s %14s %8s  %s\n' target exec/s executions status log
passed=0
for i in "${!targets[@]}"; do
  name=${targets[$i]}
  log="$build/fuzz-work/$name/log"
  status=ok
  wait "${pids[$i]}" || status=FAILED
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ "$status" != ok ] || [ -z "$runs" ]; then
    status=FAILED
    failed=1
  fi
  [ "$status" = ok ] && passed=$((passed + 1))
  printf '%-18s %12s %14s %8s  %s\n' "$name" "${rate:--}" "${runs:--}" "$status" "$log"
done

echo "fuzz: $passed passed, $(( ${#targets[@]} - passed )) failed"

if [ "$failed" -ne 0 ]; then
  for name in "${targets[@]}"; do
    log="$build/fuzz-work/$name/log"
    if grep -qE '^(==[0-9]+==ERROR|SUMMARY|.*runtime error|artifact_prefix)' "$log"; then
      echo "---- $name: $log"
      grep -E 'ERROR|SUMMARY|runtime error|Test unit written|deadly signal|#[0-9]+ 0x' "$log" |
        head -30
    fi
  done
  exit 1
fi
