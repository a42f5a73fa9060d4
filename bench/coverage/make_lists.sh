#!/usr/bin/env bash
# Writes the coverage lists of bench/coverage.sh from Debian's open data (run it again only to
# change them; the lists are kept in the repository so that every run measures the same):
#   common-1000.txt   the crosswordese of crosswordese.txt: short words, names, places,
#                     abbreviations, foreign words and partials that crosswords favour
#   common-10000.txt  those, the 300 most frequent two-word phrases of the example sentences
#                     below without "the" (4 to 8 letters joined: partials such as ALOT), and
#                     the most frequent words of 3 to 10 letters, up to 10,000 answers
# Word frequencies are counted in English running text: WordNet's glosses and the English
# halves of the example sentences of the German-English FreeDict dictionary, keeping the words
# that the SCOWL word list (wamerican-insane) holds.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

grep -v '^#' crosswordese.txt | tr -s ' \t' '\n\n' | grep -E '^[A-Z]+$' | awk '!seen[$0]++' \
  >"$work/crosswordese"
# WordNet's glosses: the text after " | " of every synset line.
for f in /usr/share/wordnet/data.{noun,verb,adj,adv}; do
  grep -v '^ ' "$f" | sed 's/.* | //'
done >"$work/text"
# FreeDict's examples: '"German"  - English, English'.
zcat /usr/share/dictd/freedict-deu-eng.dict.dz | sed -n 's/^ *".*"  - \(.*\)$/\1/p' >"$work/examples"
cat "$work/examples" >>"$work/text"

# "sb." and "sth." are the dictionary's shorthand for somebody and something.
tr '[:upper:]' '[:lower:]' <"$work/text" | tr -d "'" | tr -cs 'a-z' '\n' | grep -vxE 'sb|sth|sbs' \
  | grep -E '^.{3,10}$' \
  | sort | uniq -c | sort -k1,1nr -k2,2 >"$work/words"
tr '[:upper:]' '[:lower:]' </usr/share/dict/american-english-insane | grep -E '^[a-z]+$' \
  | sort -u >"$work/scowl"
awk 'NR == FNR { known[$1] = 1; next } ($2 in known) { print toupper($2) }' \
  "$work/scowl" "$work/words" >"$work/frequent"
# Two-word phrases of the example sentences (everyday speech), in sentence order.
tr '[:upper:]' '[:lower:]' <"$work/examples" | tr -d "'" | tr -cs 'a-z .,;:!?/' ' ' \
  | tr '.,;:!?/' '\n\n\n\n\n\n\n' | sed -E 's/(^| )(sb|sth)( |$)/\n/g' \
  | awk '{ for (i = 1; i < NF; i++) if ($i != "the" && $(i+1) != "the") {
             p = $i $(i+1); if (length(p) >= 4 && length(p) <= 8) print p } }' \
  | sort | uniq -c | sort -k1,1nr -k2,2 | awk 'NR <= 300 { print toupper($2) }' >"$work/phrases"

{
  echo "# The common crossword answers: crosswordese.txt (see make_lists.sh)."
  cat "$work/crosswordese"
} >common-1000.txt
{
  echo "# Common crossword answers: crosswordese.txt, frequent phrases and words (see make_lists.sh)."
  cat "$work/crosswordese" "$work/phrases" "$work/frequent" | awk '!seen[$0]++' | awk 'NR <= 10000'
} >common-10000.txt
wc -l common-1000.txt common-10000.txt
