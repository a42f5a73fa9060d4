#!/usr/bin/env bash
# Whole-process figures on the large benchmark database, each beside public tools doing the like
# work on the same data, measured in the same run:
#   - MANED and ?ANED (start-up plus a literal and a leading-wildcard query), against grep -x over
#     the word list and against sqlite3;
#   - ERA, the entry with the most clues, alone and with clue filters, against sqlite3;
#   - * : river (every entry, one clue filter), against grep over the uses and against sqlite3;
#   - building the database from uses.tsv, against LC_ALL=C sort of the same file.
# The queries run twice: on every core, then pinned to two (taskset -c 0,1), peers likewise.
# Every command writes to a pipe that is read to the end (GNU grep stops at its first match when
# it writes to /dev/null). Times are medians (hyperfine) of three rounds that alternate the order
# of the commands; peak resident memory is the largest of several runs (GNU time). The queries
# run in an empty directory, so that no settings file and no longs is read.
#
# The SQLite peer holds the same uses, loaded once into BIGDIR/uses.sqlite (table uses: answer
# written as the entry word, clue, publisher, date; an index on the answer); each query selects
# with the same filter and groups by clue and publisher, counting uses and taking the latest date.
#
# Prints one Markdown table. BIGDIR is made first with bench/make_big_database.sh when it holds
# no database yet.
#
# Usage: bench/compare.sh BIGDIR [BUILD_DIR]
#   BUILD_DIR  where wordlode-query and wordlode-build were built (default: build-release)
#   RUNS       environment: most runs per command and round (default: 40)
#   BUDGET     environment: seconds a command may take per round; fewer runs for slow ones
#              (default: 10)
#   BUILD_RUNS environment: timed builds and sorts (default: 3)
#   CORES      environment: the core counts to run the queries on, "all" and/or "2"
#              (default: "all 2")
# Needs hyperfine, GNU time and sqlite3 (Debian packages "hyperfine", "time" and "sqlite3").
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: bench/compare.sh BIGDIR [BUILD_DIR]" >&2; exit 2; }
root="$(cd "$(dirname "$0")/.." && pwd)"
big="$(realpath "$1")"
build="$(cd "$root" && realpath "${2:-build-release}")"
runs="${RUNS:-40}"
budget="${BUDGET:-10}"
build_runs="${BUILD_RUNS:-3}"
cores="${CORES:-all 2}"
query="$build/tools/query/wordlode-query"
builder="$build/tools/builder/wordlode-build"
for tool in hyperfine /usr/bin/time sqlite3 taskset; do
  command -v "$tool" >/dev/null || {
    echo "compare.sh: needs $tool (apt-get install -y hyperfine time sqlite3)" >&2
    exit 1
  }
done
for program in "$query" "$builder"; do
  [ -x "$program" ] || { echo "compare.sh: no program at $program" >&2; exit 1; }
done
[ -f "$big/db/clueptrs" ] || bash "$root/bench/make_big_database.sh" "$big" "$build" >&2

# The SQLite peer's file, made once from uses.tsv (again when uses.tsv is newer).
sql="$big/uses.sqlite"
if [ ! -f "$sql" ] || [ "$big/uses.tsv" -nt "$sql" ]; then
  echo "compare.sh: loading uses.tsv into $sql" >&2
  rm -f "$sql.tmp"
  # Tab-separated without quoting (the ascii mode), the header line dropped; the answer becomes
  # the entry word as the builder makes it from the benchmark's answers (letters, digits and
  # spaces): spaces dropped, upper case.
  (cd "$big" && sqlite3 "$sql.tmp") <<'EOF'
PRAGMA journal_mode = OFF;
PRAGMA synchronous = OFF;
CREATE TABLE raw (answer TEXT, clue TEXT, publisher TEXT, date TEXT, difficulty TEXT,
                  theme TEXT, puzzle TEXT);
.mode ascii
.separator "\t" "\n"
.import uses.tsv raw
DELETE FROM raw WHERE rowid = 1 AND answer = 'answer';
CREATE TABLE uses AS SELECT upper(replace(answer, ' ', '')) AS answer, clue, publisher, date
  FROM raw;
DROP TABLE raw;
CREATE INDEX uses_answer ON uses (answer);
VACUUM;
EOF
  mv "$sql.tmp" "$sql"
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/wordlode-compare-XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work"  # no wordlode2.ini, no longs
db="$big/db"
words="$big/words.txt"
pin=""  # the command prefix that pins a run to its cores

# A command line for eval and hyperfine, with the pinning prefix.
cmd() { printf '%s' "$pin"; printf '%q ' "$@"; }
q() { cmd "$query" --data "$db" "$1"; }
grep_words() { cmd grep -x "$@" "$words"; }
grep_uses() { cmd grep "$1" "$big/uses.tsv"; }
# The uses of the answers selected by WHERE, grouped by clue and publisher (and by answer for a
# pattern that matches several).
sqlite_answer() {
  cmd sqlite3 -readonly "$sql" \
    "SELECT clue, publisher, count(*), max(date) FROM uses WHERE $1 GROUP BY clue, publisher;"
}
sqlite_answers() {
  cmd sqlite3 -readonly "$sql" "SELECT answer, clue, publisher, count(*), max(date) FROM uses \
WHERE $1 GROUP BY answer, clue, publisher;"
}

# Milliseconds of one run of the command (a string for eval), its output read through a pipe.
probe_ms() {
  local start end
  start=$(date +%s%N)
  eval "$1" | cat >/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

# Median milliseconds of each command given, one figure per line in the order given: the middle
# one of three rounds, the second of which runs the commands in reverse order. Each round runs
# each command the same number of times: RUNS, or fewer where the slowest would take longer
# than BUDGET seconds (at least one).
medians() {
  local n=$# round i line slowest=1 ms count warm
  local -a cmds=("$@") order run
  for ((i = 0; i < n; i++)); do
    : >"$work/times.$i"
    ms=$(probe_ms "${cmds[$i]}")
    ((ms > slowest)) && slowest=$ms
  done
  count=$((budget * 1000 / slowest))
  ((count > runs)) && count=$runs
  ((count < 1)) && count=1
  warm=5
  ((count < 10)) && warm=0  # the probe warmed it
  for round in 1 2 3; do
    order=()
    if ((round == 2)); then
      for ((i = n - 1; i >= 0; i--)); do order+=("$i"); done
    else
      for ((i = 0; i < n; i++)); do order+=("$i"); done
    fi
    run=()
    for i in "${order[@]}"; do run+=("${cmds[$i]}"); done
    hyperfine -N --output=pipe -w "$warm" -r "$count" --export-csv "$work/round.csv" \
      "${run[@]}" >/dev/null 2>&1
    # Fields from the end: median, user, system, min, max; the command may hold commas.
    line=2
    for i in "${order[@]}"; do
      awk -F, -v l="$line" 'NR == l { print $(NF - 4) * 1000 }' "$work/round.csv" >>"$work/times.$i"
      line=$((line + 1))
    done
  done
  for ((i = 0; i < n; i++)); do sort -g "$work/times.$i" | sed -n 2p; done
}

# Peak resident kilobytes of the command, the largest of ten runs (three for one whose median,
# the second argument, is a second or more), its output read through a pipe.
peak_kb() {
  local peak=0 kb i count=10
  awk -v m="$2" 'BEGIN { exit !(m >= 1000) }' && count=3
  for ((i = 0; i < count; i++)); do
    eval "/usr/bin/time -f %M -o $work/mem $1" | cat >/dev/null
    kb=$(tail -1 "$work/mem")
    ((kb > peak)) && peak=$kb
  done
  echo "$peak"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
ms() { awk -v a="$1" 'BEGIN { if (a >= 1000) printf "%.2f s", a / 1000; else printf "%.1f ms", a }'; }
mb() { awk -v k="$1" 'BEGIN { printf "%.1f MB", k / 1024 }'; }
code() { printf '`%s`' "$1"; }

# The bytes the start-up reads: all of clueptrs and cluedata up to the clue section (its offset
# is the first little-endian word of clueptrs).
entry_bytes=$(od -An -t u4 -N 4 "$db/clueptrs" | tr -d ' ')
startup_kb=$(((entry_bytes + $(stat -c %s "$db/clueptrs")) / 1024))
river_bytes=$("$query" --data "$db" '* : river' | wc -c)
river_kb=$((river_bytes / 1024))

rows=()
# One query against its peers: "QUERY|PEER LABEL|PEER COMMAND|TARGET" per peer.
compare_query() {
  local text="$1" core_label="$2" mine mine_kb line label command target peer peer_kb
  shift 2
  local -a cmds=("$(q "$text")") labels=() targets=()
  for line in "$@"; do
    IFS='|' read -r label command target <<<"$line"
    labels+=("$label")
    cmds+=("$command")
    targets+=("$target")
  done
  local -a figures
  mapfile -t figures < <(medians "${cmds[@]}")
  mine=${figures[0]}
  mine_kb=$(peak_kb "${cmds[0]}" "$mine")
  for ((i = 0; i < ${#labels[@]}; i++)); do
    peer=${figures[$((i + 1))]}
    peer_kb=$(peak_kb "${cmds[$((i + 1))]}" "$peer")
    rows+=("| $(code "$text") | $core_label | $(ms "$mine") | $(mb "$mine_kb") | ${labels[$i]} | $(ms "$peer") | $(mb "$peer_kb") | $(ratio "$mine" "$peer") | $(ratio "$mine_kb" "$peer_kb") | ${targets[$i]} |")
  done
}

for c in $cores; do
  if [ "$c" = all ]; then
    pin=""
    label="$(nproc)"
  else
    pin="taskset -c $(seq -s, 0 $((c - 1))) "
    label="$c"
  fi
  compare_query MANED "$label" \
    "\`grep -x MANED words.txt\`|$(grep_words MANED)|time ≤ 1.0; memory ≤ 2 × $(mb "$startup_kb") (clueptrs + entry list)" \
    "sqlite3|$(sqlite_answer "answer = 'MANED'")|"
  compare_query '?ANED' "$label" \
    "\`grep -x -E .ANED words.txt\`|$(grep_words -E .ANED)|time ≤ 1.0" \
    "sqlite3|$(sqlite_answers "answer GLOB '?ANED'")|"
  compare_query ERA "$label" \
    "sqlite3|$(sqlite_answer "answer = 'ERA'")|time ≤ 1.0; memory ≤ 40 MB"
  compare_query 'ERA : river' "$label" \
    "sqlite3|$(sqlite_answer "answer = 'ERA' AND clue LIKE '%river%'")|"
  compare_query 'ERA : *a*a*a*a*a*a*b' "$label" \
    "sqlite3|$(sqlite_answer "answer = 'ERA' AND clue LIKE '%a%a%a%a%a%a%b'")|"
  compare_query '* : river' "$label" \
    "\`grep river uses.tsv\`|$(grep_uses river)|time ≤ 1.0; memory ≤ $(mb $((2 * entry_bytes / 1024 + river_kb))) (2 × entry list + output)" \
    "sqlite3|$(sqlite_answers "clue LIKE '%river%'")|"
done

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
seconds() { awk -v s="$1" 'BEGIN { printf "%.2f s", s }'; }

echo "| work | cores | wordlode | peak memory | peer | peer time | peer memory | time ratio | memory ratio | target |"
echo "|---|---|---|---|---|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
echo "| build from $((records - 1)) uses | $(nproc) | $(seconds "$build_s") | $(mb "$build_kb") | \`LC_ALL=C sort\` of uses.tsv | $(seconds "$sort_s") | $(mb "$sort_kb") | $(ratio "$build_s" "$sort_s") | $(ratio "$build_kb" "$sort_kb") | time ≤ 0.7; memory ≤ 1.0 |"
