#!/usr/bin/env bash
# Builds the open default database (from Debian's dictionary packages: WordNet, the English
# thesaurus, the SCOWL word list, GCIDE, the Jargon File, FOLDOC, the elements database and
# five FreeDict dictionaries) into stage/share/wordlode, the installed program's data
# directory. Runs after `cmake --install` into stage/; rebuilds only when the database is
# missing or older than the installed builder or the dictionary data.
set -euo pipefail
cd "$(dirname "$0")/.."
builder=stage/bin/wordlode-build
dir=stage/share/wordlode

if [ ! -x "$builder" ]; then
  echo "default-database.sh: $builder is missing; build and install into stage/ first" >&2
  exit 1
fi
current=yes
for f in clueptrs cluedata longs; do [ -f "$dir/$f" ] || current=no; done
if [ "$current" = yes ]; then
  for source in "$builder" /usr/share/wordnet/data.noun /usr/share/mythes/th_en_US_v2.dat \
    /usr/share/dict/american-english-insane /usr/share/dictd/*.dict.dz; do
    if [ "$source" -nt "$dir/cluedata" ]; then current=no; fi
  done
fi
[ "$current" = yes ] && exit 0
echo "Building the default database in $dir"
"$builder" --open-data -o "$dir"
