#!/usr/bin/env bash
# Builds the open default database (Debian's WordNet glosses and English thesaurus) into
# stage/share/wordlode, the installed program's data directory. Runs after `cmake --install`
# into stage/; rebuilds only when the database is missing or older than the installed builder.
set -euo pipefail
cd "$(dirname "$0")/.."
builder=stage/bin/wordlode-build
dir=stage/share/wordlode

if [ ! -x "$builder" ]; then
  echo "default-database.sh: $builder is missing; build and install into stage/ first" >&2
  exit 1
fi
if [ -f "$dir/clueptrs" ] && [ -f "$dir/cluedata" ] && [ -f "$dir/longs" ] &&
  [ ! "$builder" -nt "$dir/cluedata" ] && [ ! "$builder" -nt "$dir/clueptrs" ]; then
  exit 0
fi
echo "Building the default database in $dir"
"$builder" --open-data -o "$dir"
