#!/usr/bin/env bash
# How much everyday crossword fill the open default database clues: builds it with
# `wordlode-build --open-data` and prints the share of the answers of bench/coverage/
# common-1000.txt (crosswordese) and common-10000.txt (those and frequent words and phrases of
# the open data's English text) that have at least one clue, with the build's time and summary.
#
# Usage: bench/coverage.sh [--by-source] [--missing] [BUILD_DIR]
#   --by-source  build once per source added, in the builder's order (wordnet, then wordnet and
#                thesaurus, ...), and print the coverage after each
#   --missing    also list the answers without a clue (of the full build)
#   BUILD_DIR    the CMake build directory with wordlode-build and clue_coverage (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
bySource=no
missing=""
dir=build
for arg in "$@"; do
  case "$arg" in
    --by-source) bySource=yes ;;
    --missing) missing=--missing ;;
    *) dir="$arg" ;;
  esac
done
builder="$dir/tools/builder/wordlode-build"
coverage="$dir/bench/clue_coverage"
for program in "$builder" "$coverage"; do
  [ -x "$program" ] || { echo "coverage.sh: no $program (build it first)" >&2; exit 1; }
done
work="$(mktemp -d "${TMPDIR:-/tmp}/wordlode-coverage-XXXXXX")"
trap 'rm -rf "$work"' EXIT
lists=(bench/coverage/common-1000.txt bench/coverage/common-10000.txt)

# Prints the two shares of a build with the sources $1 ("" for the default set).
measure() {
  local option=--open-data
  [ -n "$1" ] && option="--open-data=$1"
  rm -rf "$work/db"
  "$builder" "$option" -o "$work/db" >"$work/summary"
  "$coverage" "$work/db" "${lists[@]}" $2 | sed "s|^bench/coverage/||"
}

if [ "$bySource" = yes ]; then
  sources=""
  for source in wordnet thesaurus inflections contractions names elements gcide jargon foldoc foreign partials gcide-inflections places acronyms; do
    sources="${sources:+$sources,}$source"
    echo "== $sources"
    measure "$sources" ""
  done
else
  measure "" "$missing"
  cat "$work/summary"
fi
