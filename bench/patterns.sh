#!/usr/bin/env bash
# Whole-process figures of the command line's word patterns on the large benchmark database,
# each beside a public tool doing the like work on its word list, measured in the same run:
#   - --regex RE with --format words, against grep -x -E -i RE over words.txt;
#   - --anagram LETTERS with --format words, against python3 -c comparing sorted letters (a
#     multiset of letters with blanks) over words.txt.
# Every command writes to a pipe that is read to the end (GNU grep stops at its first match when
# it writes to /dev/null). Times are medians (hyperfine) of three rounds that alternate the order
# of the commands. The queries run in an empty directory, so that no settings file and no longs
# is read, under LC_ALL=C.UTF-8 for every command. Before timing, each pair is checked to select
# the same words.
#
# Prints one Markdown table. BIGDIR is made first with bench/make_big_database.sh when it holds
# no database yet.
#
# Usage: bench/patterns.sh BIGDIR [BUILD_DIR]
#   BUILD_DIR  where wordlode-query and wordlode-build were built (default: build-release)
#   RUNS       environment: most runs per command and round (default: 30)
#   BUDGET     environment: seconds a command may take per round; fewer runs for slow ones
#              (default: 10)
# Needs hyperfine and python3 (Debian packages "hyperfine", "python3").
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: bench/patterns.sh BIGDIR [BUILD_DIR]" >&2; exit 2; }
root="$(cd "$(dirname "$0")/.." && pwd)"
big="$(realpath "$1")"
build="$(cd "$root" && realpath "${2:-build-release}")"
runs="${RUNS:-30}"
budget="${BUDGET:-10}"
query="$build/tools/query/wordlode-query"
for tool in hyperfine python3; do
  command -v "$tool" >/dev/null || {
    echo "patterns.sh: needs $tool (apt-get install -y hyperfine python3)" >&2
    exit 1
  }
done
[ -x "$query" ] || { echo "patterns.sh: no program at $query" >&2; exit 1; }
[ -f "$big/db/clueptrs" ] || bash "$root/bench/make_big_database.sh" "$big" "$build" >&2
export LC_ALL=C.UTF-8

work="$(mktemp -d "${TMPDIR:-/tmp}/wordlode-patterns-XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work"  # no wordlode2.ini, no longs
db="$big/db"
words="$big/words.txt"

# The peer of --anagram, on one line (hyperfine reads the command as shell words): the words of
# the letters' length whose sorted letters are the given ones, or, with blanks ("?"), that hold
# every given letter as often as given.
anagram_py='import sys, collections as c; l = sys.argv[1].upper(); b = l.count("?"); '\
'g = c.Counter(x for x in l if x.isalnum()); n = sum(g.values()) + b; t = sorted(g.elements()); '\
'sys.stdout.write("".join(w + "\n" for w in (x.rstrip("\n").upper() for x in open(sys.argv[2])) '\
'if len(w) == n and (sorted(w) == t if b == 0 else w.isalnum() and not g - c.Counter(w))))'

# Command lines for eval and hyperfine.
cmd() { printf '%q ' "$@"; }
mine_regex() { cmd "$query" --data "$db" --format words --regex "$1" ''; }
mine_anagram() { cmd "$query" --data "$db" --format words --anagram "$1" ''; }
peer_regex() { cmd grep -x -E -i "$1" "$words"; }
peer_anagram() { cmd python3 -c "$anagram_py" "$1" "$words"; }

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
  warm=3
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

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
ms() { awk -v a="$1" 'BEGIN { if (a >= 1000) printf "%.2f s", a / 1000; else printf "%.1f ms", a }'; }
code() { printf '`%s`' "$1"; }

rows=()
failures=0
# One pattern against its peer: KIND (regex or anagram), PATTERN, PEER LABEL, TARGET.
compare() {
  local kind=$1 pattern=$2 label=$3 target=$4 mine peer matches peer_matches
  mine=$("mine_$kind" "$pattern")
  peer=$("peer_$kind" "$pattern")
  # The same words, before any figure: the first field of each line of ours.
  matches=$(eval "$mine" | cut -f1 | LC_ALL=C sort | tee "$work/mine.txt" | wc -l)
  peer_matches=$(eval "$peer" | tr '[:lower:]' '[:upper:]' | LC_ALL=C sort | tee "$work/peer.txt" |
    wc -l)
  if ! cmp -s "$work/mine.txt" "$work/peer.txt"; then
    echo "patterns.sh: --$kind $pattern selects $matches words, the peer $peer_matches" >&2
    failures=$((failures + 1))
  fi
  local -a figures
  mapfile -t figures < <(medians "$mine" "$peer")
  rows+=("| --$kind $(code "$pattern") | $matches | $(ms "${figures[0]}") | $label | $(ms "${figures[1]}") | $(ratio "${figures[0]}" "${figures[1]}") | $target |")
}

for re in 'MA.ED' '[A-E]..ER' 'S.*ING' '(PRE|POST).*' '[^AEIOU]{6}' 'QU.*' '.*[AEIOU]{4}.*' \
  '.*QU.*'; do
  compare regex "$re" '`grep -x -E -i`' 'time ≤ 1.5'
done
for letters in AEINRST STONE? 'ER??' '??????'; do
  compare anagram "$letters" '`python3 -c` sorted letters' 'time ≤ 1.0'
done

echo "| pattern | words | wordlode | peer | peer time | time ratio | target |"
echo "|---|---|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
[ "$failures" -eq 0 ] || { echo "patterns.sh: $failures patterns selected other words" >&2; exit 1; }
