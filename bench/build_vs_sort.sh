#!/usr/bin/env bash
# Builds a database from a generated clue-use TSV (10 million uses by default, the same bytes on
# every run) and sorts the same file with `LC_ALL=C sort`, alternately and in the same run, then
# prints each one's best time and peak memory and the ratio of the build to the sort.
#
# Usage: bench/build_vs_sort.sh [BUILDER] [USES]
#   BUILDER  the wordlode-build program (default: build/tools/builder/wordlode-build)
#   USES     uses to generate (default: 10000000)
#   RUNS     environment: timed runs of each, the best counts (default: 3)
# Needs GNU time (/usr/bin/time, Debian package "time") and a C++ compiler.
set -euo pipefail
cd "$(dirname "$0")/.."
builder="$(realpath "${1:-build/tools/builder/wordlode-build}")"
uses="${2:-10000000}"
runs="${RUNS:-3}"
[ -x "$builder" ] || { echo "build_vs_sort.sh: no builder at $builder" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "build_vs_sort.sh: needs /usr/bin/time (apt-get install time)" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/wordlode-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
c++ -O2 -std=c++17 -o "$work/make_clue_tsv" bench/make_clue_tsv.cpp
"$work/make_clue_tsv" "$uses" >"$work/uses.tsv"
bytes=$(stat -c %s "$work/uses.tsv")

# Prints "SECONDS PEAK_KB" of one run of the command.
measure() {
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >"$work/out" 2>"$work/err" || {
    cat "$work/err" >&2
    exit 1
  }
  cat "$work/time"
}

best_sort="" best_build="" peak_sort=0 peak_build=0
cat "$work/uses.tsv" >/dev/null  # both start from a warm page cache
for ((i = 1; i <= runs; i++)); do
  rm -f "$work/sorted.tsv"
  read -r s m < <(measure env LC_ALL=C sort -o "$work/sorted.tsv" "$work/uses.tsv")
  echo "run $i: sort  ${s} s, ${m} KB"
  if [ -z "$best_sort" ] || awk "BEGIN{exit !($s < $best_sort)}"; then best_sort=$s; fi
  ((m > peak_sort)) && peak_sort=$m
  rm -rf "$work/db" "$work/sorted.tsv"
  read -r s m < <(measure "$builder" -o "$work/db" "$work/uses.tsv")
  echo "run $i: build ${s} s, ${m} KB  ($(cat "$work/out"))"
  if [ -z "$best_build" ] || awk "BEGIN{exit !($s < $best_build)}"; then best_build=$s; fi
  ((m > peak_build)) && peak_build=$m
done

echo
printf 'input:           %s uses, %.1f MB\n' "$uses" "$(awk "BEGIN{print $bytes / 1e6}")"
printf 'LC_ALL=C sort:   %6.2f s  peak %6.0f MB\n' "$best_sort" "$(awk "BEGIN{print $peak_sort / 1024}")"
printf 'wordlode-build:  %6.2f s  peak %6.0f MB\n' "$best_build" "$(awk "BEGIN{print $peak_build / 1024}")"
printf 'ratio build/sort: %.2f\n' "$(awk "BEGIN{print $best_build / $best_sort}")"
