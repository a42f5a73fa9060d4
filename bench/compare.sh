#!/usr/bin/env bash
# Whole-process figures on the large benchmark database, each beside a public tool doing the
# like work on the same data, measured in the same run:
#   - start-up plus a literal query, against grep -x over the word list;
#   - a leading-wildcard query, against grep -x -E;
#   - clue filters over the entry with the most clues (ERA): a word, and a many-star pattern;
#   - peak resident memory of the literal query, against the bytes of clueptrs and the entry
#     list on disk;
#   - building the database from uses.tsv, against LC_ALL=C sort of the same file.
# Prints one Markdown table. Query times are medians (hyperfine) of three rounds that alternate
# the order of the two commands; the queries run in an empty directory, so that no settings
# file and no longs is read. BIGDIR is made first with bench/make_big_database.sh when it holds
# no database yet.
#
# Usage: bench/compare.sh BIGDIR [BUILD_DIR]
#   BUILD_DIR  where wordlode-query and wordlode-build were built (default: build-release)
#   RUNS       environment: runs per command and round (default: 40)
#   BUILD_RUNS environment: timed builds and sorts (default: 3)
# Needs hyperfine and GNU time (Debian packages "hyperfine" and "time").
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: bench/compare.sh BIGDIR [BUILD_DIR]" >&2; exit 2; }
root="$(cd "$(dirname "$0")/.." && pwd)"
big="$(realpath "$1")"
build="$(cd "$root" && realpath "${2:-build-release}")"
runs="${RUNS:-40}"
build_runs="${BUILD_RUNS:-3}"
query="$build/tools/query/wordlode-query"
builder="$build/tools/builder/wordlode-build"
for tool in hyperfine /usr/bin/time; do
  command -v "$tool" >/dev/null || {
    echo "compare.sh: needs $tool (apt-get install -y hyperfine time)" >&2
    exit 1
  }
done
for program in "$query" "$builder"; do
  [ -x "$program" ] || { echo "compare.sh: no program at $program" >&2; exit 1; }
done
[ -f "$big/db/clueptrs" ] || bash "$root/bench/make_big_database.sh" "$big" "$build" >&2

work="$(mktemp -d "${TMPDIR:-/tmp}/wordlode-compare-XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work"  # no wordlode2.ini, no longs
db="$big/db"
words="$big/words.txt"
q() { printf '%q ' "$query" --data "$db" "$1"; }
peer() { printf '%q ' grep -x "$@" "$words"; }

# Median milliseconds of each command given, one figure per line in the order given: the
# middle one of three rounds, the second of which runs the commands in reverse order.
medians() {
  local n=$# round i line
  local -a cmds=("$@") order run
  for ((i = 0; i < n; i++)); do : >"$work/times.$i"; done
  for round in 1 2 3; do
    order=()
    if ((round == 2)); then
      for ((i = n - 1; i >= 0; i--)); do order+=("$i"); done
    else
      for ((i = 0; i < n; i++)); do order+=("$i"); done
    fi
    run=()
    for i in "${order[@]}"; do run+=("${cmds[$i]}"); done
    hyperfine -N -w 5 -r "$runs" --export-csv "$work/round.csv" "${run[@]}" >/dev/null 2>&1
    # Fields from the end: median, user, system, min, max; the command may hold commas.
    line=2
    for i in "${order[@]}"; do
      awk -F, -v l="$line" 'NR == l { print $(NF - 4) * 1000 }' "$work/round.csv" >>"$work/times.$i"
      line=$((line + 1))
    done
  done
  for ((i = 0; i < n; i++)); do sort -g "$work/times.$i" | sed -n 2p; done
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
ms() { awk -v a="$1" 'BEGIN { printf "%.1f ms", a }'; }

{ read -r literal; read -r grep_literal; } < <(medians "$(q MANED)" "$(peer MANED)")
{ read -r wildcard; read -r grep_wildcard; } < <(medians "$(q '?ANED')" "$(peer -E .ANED)")
{ read -r filter; read -r stars; } < <(medians "$(q 'ERA : river')" "$(q 'ERA : *a*a*a*a*a*a*b')")

# Peak resident memory of the literal query, the largest of ten runs, against the bytes the
# start-up reads: all of clueptrs and cluedata up to the clue section (its offset is the first
# little-endian word of clueptrs).
peak_kb=0
for i in $(seq 10); do
  kb=$(/usr/bin/time -f %M "$query" --data "$db" MANED 2>&1 >/dev/null | tail -1)
  ((kb > peak_kb)) && peak_kb=$kb
done
entry_bytes=$(od -An -t u4 -N 4 "$db/clueptrs" | tr -d ' ')
disk_bytes=$((entry_bytes + $(stat -c %s "$db/clueptrs")))
mb() { awk -v b="$1" 'BEGIN { printf "%.1f MB", b / 1048576 }'; }

# Building from the uses against sorting them, alternately; each build into a fresh directory.
records=$(wc -l <"$big/uses.tsv")
hyperfine -N -w 1 -r "$build_runs" --export-csv "$work/build.csv" \
  --prepare "rm -rf $work/out $work/sorted.tsv" \
  "$builder -q -o $work/out $big/uses.tsv" "env LC_ALL=C sort -o $work/sorted.tsv $big/uses.tsv" \
  >/dev/null 2>&1
build_s=$(awk -F, 'NR == 2 { print $(NF - 4) }' "$work/build.csv")
sort_s=$(awk -F, 'NR == 3 { print $(NF - 4) }' "$work/build.csv")
rm -rf "$work/out" "$work/sorted.tsv"
build_kb=$(/usr/bin/time -f %M "$builder" -q -o "$work/out" "$big/uses.tsv" 2>&1 >/dev/null | tail -1)
sort_kb=$(/usr/bin/time -f %M env LC_ALL=C sort -o "$work/sorted.tsv" "$big/uses.tsv" 2>&1 >/dev/null | tail -1)

cat <<EOF
| figure | wordlode | peer | peer figure | ratio | target |
|---|---|---|---|---|---|
| start-up + literal query \`MANED\` | $(ms "$literal") | \`grep -x MANED words.txt\` | $(ms "$grep_literal") | $(ratio "$literal" "$grep_literal") | ≤ 1.5 |
| start-up + leading wildcard \`?ANED\` | $(ms "$wildcard") | \`grep -x -E '.ANED' words.txt\` | $(ms "$grep_wildcard") | $(ratio "$wildcard" "$grep_wildcard") | ≤ 1.5 |
| start-up + clue filter \`ERA : river\` | $(ms "$filter") | | | | |
| start-up + many-star filter \`ERA : *a*a*a*a*a*a*b\` | $(ms "$stars") | | | | |
| peak memory of \`MANED\` | $(mb $((peak_kb * 1024))) | clueptrs + entry list on disk | $(mb "$disk_bytes") | $(ratio $((peak_kb * 1024)) "$disk_bytes") | ≤ 2 |
| build from $((records - 1)) uses | $(awk -v s="$build_s" 'BEGIN { printf "%.2f s", s }') | \`LC_ALL=C sort\` of uses.tsv | $(awk -v s="$sort_s" 'BEGIN { printf "%.2f s", s }') | $(ratio "$build_s" "$sort_s") | ≤ 1 |
| peak memory of the build | $(mb $((build_kb * 1024))) | \`LC_ALL=C sort\` | $(mb $((sort_kb * 1024))) | $(ratio "$build_kb" "$sort_kb") | |
EOF
