#!/usr/bin/env bash
# The memory of reading large puzzle files. For one large generated file of each shape: what
# the readers take (bench/puzzle_reader_memory: the growth of the peak resident memory of a
# process that reads the file, and that over the size its reader works through, a zipped
# file's XML), and the builder's peak resident memory for it. Then a directory of eight large
# files of long clue texts built at --threads 1, 3 and 8, with the default --memory and with
# 128M. With BASELINE, an earlier builder is measured beside this one.
#
# Usage: bench/puzzle_memory.sh [BUILDER] [BASELINE]
#   BUILDER   the wordlode-build program (default: build-release/tools/builder/wordlode-build)
#   BASELINE  an earlier wordlode-build to compare with (optional)
#   READER    environment: the puzzle_reader_memory program (default: beside BUILDER's build,
#             in bench/)
# Needs a C++ compiler, libzip-dev and GNU time (/usr/bin/time).
set -euo pipefail
cd "$(dirname "$0")/.."
builder="$(realpath "${1:-build-release/tools/builder/wordlode-build}")"
baseline="${2:+$(realpath "$2")}"
reader="${READER:-$(dirname "$builder")/../../bench/puzzle_reader_memory}"
[ -x "$builder" ] || { echo "puzzle_memory.sh: no builder at $builder" >&2; exit 1; }
[ -x "$reader" ] || { echo "puzzle_memory.sh: no puzzle_reader_memory at $reader" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "puzzle_memory.sh: needs /usr/bin/time (apt-get install time)" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/wordlode-puzzle-memory-XXXXXX")"
trap 'rm -rf "$work"' EXIT
c++ -O2 -std=c++17 -I. -o "$work/make_large_puzzle" bench/make_large_puzzle.cpp \
  tests/import/puzzle_writers.cpp $(pkg-config --cflags --libs libzip)

programs=("$builder")
[ -n "$baseline" ] && programs=("$baseline" "$builder")
name() { [ "$1" = "$baseline" ] && echo baseline || echo builder; }

# Prints the peak resident memory in MB of one build, and its seconds.
peak() {
  local program="$1"
  shift
  rm -rf "$work/db"
  /usr/bin/time -f '%M %e' -o "$work/time" "$program" -q -o "$work/db" "$@" >/dev/null \
    2>"$work/err" || true
  awk '{printf "%.0f %.2f\n", $1 / 1024, $2}' "$work/time"
}

printf '%-36s %8s %8s %16s' "file" "MB" "clues" "readers"
for p in "${programs[@]}"; do printf ' %9s' "$(name "$p")"; done
echo
for shape in "ipuz 1000 30 squares" "ipuz 15 300000 long clues" "jpz 700 30 squares" \
  "jpzip 700 30 squares" "jpz 15 300000 long clues" "xd 1000 30 squares"; do
  set -- $shape
  ext=$([ "$1" = jpzip ] && echo jpz || echo "$1")
  file="$work/large.$ext"
  read -r _ text clues < <("$work/make_large_puzzle" "$1" "$2" "$3" "$file")
  read -r _ _ _ _ grown ratio < <("$reader" "$file")
  printf '%-36s %8.1f %8s %8.0f MB %4.2fx' "$1, $2 a side, ${*:4}" \
    "$(awk "BEGIN{print $text / 1048576}")" "$clues" "$(awk "BEGIN{print $grown / 1048576}")" \
    "$ratio"
  for p in "${programs[@]}"; do printf ' %6s MB' "$(peak "$p" "$file" | cut -d' ' -f1)"; done
  echo
  rm -f "$file"
done

mkdir -p "$work/dir"
for i in 1 2 3 4 5 6 7 8; do
  "$work/make_large_puzzle" ipuz 15 150000 "$work/dir/$i.ipuz" "$i" >/dev/null
done
echo
echo "a directory of 8 ipuz files of long clues, $(du -sm "$work/dir" | cut -f1) MB: peak MB, seconds"
printf '%-26s' "options"
for p in "${programs[@]}"; do printf ' %15s' "$(name "$p")"; done
echo
for options in "--threads 1" "--threads 3" "--threads 8" "--threads 3 --memory 128M" \
  "--threads 8 --memory 128M"; do
  printf '%-26s' "$options"
  for p in "${programs[@]}"; do
    read -r mb s < <(peak "$p" $options "$work/dir")
    printf ' %6s %7ss' "$mb" "$s"
  done
  echo
done
