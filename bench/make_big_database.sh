#!/usr/bin/env bash
# Generates the large benchmark database into BIGDIR, the same bytes on every run: uses.tsv
# (clue uses in wordlode-build's input format: 1,000,000 entries, 4,000,000 clue texts,
# 8,000,000 records), words.txt (the entry words, one per line, in byte order) and db/ (the
# database built from uses.tsv with wordlode-build). About 0.9 GB in all.
#
# Usage: bench/make_big_database.sh BIGDIR [BUILD_DIR]
#   BUILD_DIR  where wordlode-build was built (default: build-release)
#   ENTRIES    environment: this many entries instead, with eight times as many records and four
#              times as many clue texts (at most 16,777,216); 8,000,000 gives 81.6 million uses,
#              4.5 GB of uses.tsv and a 2 GB database, and the build takes several GB of memory
# Needs a C++ compiler.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: bench/make_big_database.sh BIGDIR [BUILD_DIR]" >&2; exit 2; }
root="$(cd "$(dirname "$0")/.." && pwd)"
big="$1"
build="$(cd "$root" && realpath "${2:-build-release}")"
builder="$build/tools/builder/wordlode-build"
[ -x "$builder" ] || { echo "make_big_database.sh: no builder at $builder" >&2; exit 1; }

mkdir -p "$big"
c++ -O2 -std=c++17 -o "$big/make_big_tsv" "$root/bench/make_big_tsv.cpp"
entries="${ENTRIES:-1000000}"
texts=$((entries * 4 > 16777216 ? 16777216 : entries * 4))
"$big/make_big_tsv" "$big" "$entries" $((entries * 8)) "$texts"
rm -rf "$big/db"
"$builder" -o "$big/db" "$big/uses.tsv"
