#!/usr/bin/env bash
# Imports a generated directory of 15,000 puzzle files (about 1.2 million clues) of each kind
# (.puz, .ipuz, zipped .jpz, .xd) with the builder and reads the same files with `cat` (through
# a pipe), alternately and in the same run, then prints each one's best time, the ratio and the
# builder's peak resident memory.
#
# Usage: bench/puzzle_import.sh [BUILDER] [COUNT]
#   BUILDER  the wordlode-build program (default: build/tools/builder/wordlode-build)
#   COUNT    puzzle files of each kind (default: 15000)
#   RUNS     environment: timed runs of each, the best counts (default: 3)
# Needs a C++ compiler, libzip-dev and GNU time (/usr/bin/time).
set -euo pipefail
cd "$(dirname "$0")/.."
builder="$(realpath "${1:-build/tools/builder/wordlode-build}")"
count="${2:-15000}"
runs="${RUNS:-3}"
[ -x "$builder" ] || { echo "puzzle_import.sh: no builder at $builder" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "puzzle_import.sh: needs /usr/bin/time (apt-get install time)" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/wordlode-puzzles-XXXXXX")"
trap 'rm -rf "$work"' EXIT
c++ -O2 -std=c++17 -I. -o "$work/make_puzzle_files" bench/make_puzzle_files.cpp \
  tests/import/puzzle_writers.cpp $(pkg-config --cflags --libs libzip)

# Prints the seconds of one run of the command (and keeps its peak resident memory, in KB, in
# $work/peak).
seconds() {
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >"$work/out" 2>"$work/err" || {
    cat "$work/err" >&2
    exit 1
  }
  cut -d' ' -f2 "$work/time" >"$work/peak"
  cut -d' ' -f1 "$work/time"
}

read_all() {
  find "$1" -type f -print0 | sort -z | xargs -0 cat | wc -c
}

printf '%-6s %8s %10s %9s %9s %7s %8s\n' kind files clues cat build ratio peak
for kind in puz ipuz jpz xd; do
  dir="$work/$kind"
  made=$("$work/make_puzzle_files" "$kind" "$dir" "$count")
  clues=$(echo "$made" | awk '{print $4}')
  read_all "$dir" >/dev/null  # a warm page cache for both
  best_cat="" best_build="" peak=0
  for ((i = 1; i <= runs; i++)); do
    s=$(seconds bash -c "find '$dir' -type f -print0 | sort -z | xargs -0 cat | wc -c")
    if [ -z "$best_cat" ] || awk "BEGIN{exit !($s < $best_cat)}"; then best_cat=$s; fi
    rm -rf "$work/db"
    s=$(seconds "$builder" -o "$work/db" "$dir")
    if [ -z "$best_build" ] || awk "BEGIN{exit !($s < $best_build)}"; then best_build=$s; fi
    peak=$(awk -v a="$peak" -v b="$(cat "$work/peak")" 'BEGIN{print (b > a ? b : a)}')
    summary=$(cat "$work/out")
  done
  printf '%-6s %8s %10s %8.2fs %8.2fs %7.1f %5.0f MB\n' "$kind" "$count" "$clues" "$best_cat" \
    "$best_build" "$(awk "BEGIN{print $best_build / ($best_cat > 0 ? $best_cat : 0.01)}")" \
    "$(awk "BEGIN{print $peak / 1024}")"
  echo "       $summary"
  rm -rf "$dir"
done
