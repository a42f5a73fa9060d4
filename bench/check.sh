#!/usr/bin/env bash
# Whole-process figures of wordlode-query --check on the large benchmark database: a 15 × 15
# and a 21 × 21 puzzle (.puz, made by bench/make_puzzle_files.cpp from the database's own words
# and clues: across answers are entries, clued with their own clues, near variants of them,
# other entries' clues and clues of their own), each timed against wordlode-query listing the
# same answers, one query per answer on standard input, in the same run.
#
# Both commands write to a pipe that is read to the end. They run interleaved, one after the
# other in turn (A B, B A, ...), and the times are the medians of each; they run in an empty
# directory, so that no settings file and no longs of the current directory is read. They run twice: on the
# database as bench/make_big_database.sh builds it, with its longs beside it (which only a
# listing of theme conflicts reads; the check opens no theme groups), and on the same files
# without that longs, where both do only their own work.
#
# Prints one Markdown table. BIGDIR is made first with bench/make_big_database.sh when it holds
# no database yet.
#
# Usage: bench/check.sh BIGDIR [BUILD_DIR]
#   BUILD_DIR  where wordlode-query and wordlode-build were built (default: build-release)
#   RUNS       environment: timed runs of each command (default: 60)
# Needs python3, a C++ compiler and libzip-dev.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: bench/check.sh BIGDIR [BUILD_DIR]" >&2; exit 2; }
root="$(cd "$(dirname "$0")/.." && pwd)"
big="$(realpath "$1")"
build="$(cd "$root" && realpath "${2:-build-release}")"
runs="${RUNS:-60}"
query="$build/tools/query/wordlode-query"
command -v python3 >/dev/null || { echo "check.sh: needs python3" >&2; exit 1; }
[ -x "$query" ] || { echo "check.sh: no program at $query" >&2; exit 1; }
[ -f "$big/db/clueptrs" ] || bash "$root/bench/make_big_database.sh" "$big" "$build" >&2
export LC_ALL=C.UTF-8

work="$(mktemp -d "${TMPDIR:-/tmp}/wordlode-check-XXXXXX")"
trap 'rm -rf "$work"' EXIT
c++ -O2 -std=c++17 -I"$root" -o "$work/make_puzzle_files" "$root/bench/make_puzzle_files.cpp" \
  "$root/tests/import/puzzle_writers.cpp" $(pkg-config --cflags --libs libzip)
"$work/make_puzzle_files" check "$big" "$work/puzzles" >/dev/null
# The same database files without the longs beside them.
mkdir "$work/nolongs" "$work/cwd"
for f in clueptrs cluedata clueoffsets; do ln -s "$big/db/$f" "$work/nolongs/$f"; done
cd "$work/cwd"  # no wordlode2.ini, no longs

# The timer: runs two commands alternately (A B, then B A, ...), RUNS times each after three
# warm-up runs, each with its standard output on a pipe read to the end, and prints the median
# milliseconds of each. A command is its arguments, after the file its standard input reads
# ("-" for none); "--" separates the two.
cat >"$work/timer.py" <<'PY'
import statistics, subprocess, sys, time
runs = int(sys.argv[1])
split = sys.argv.index("--")
commands = [sys.argv[2:split], sys.argv[split + 1:]]
def once(command):
    stdin = subprocess.DEVNULL if command[0] == "-" else open(command[0], "rb")
    start = time.perf_counter()
    child = subprocess.Popen(command[1:], stdin=stdin, stdout=subprocess.PIPE)
    while child.stdout.read(1 << 16):
        pass
    if child.wait() != 0:
        sys.exit("check.sh: %s failed" % " ".join(command[1:]))
    return (time.perf_counter() - start) * 1000
for command in commands:
    for _ in range(3):
        once(command)
times = [[], []]
for n in range(runs):
    for k in ((0, 1) if n % 2 == 0 else (1, 0)):
        times[k].append(once(commands[k]))
for t in times:
    print(statistics.median(t))
PY

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
ms() { awk -v a="$1" 'BEGIN { printf "%.1f ms", a }'; }

echo "| puzzle | clues | database | --check | listing | time ratio | target |"
echo "|---|---|---|---|---|---|---|"
for size in 15 21; do
  puzzle="$work/puzzles/check-$size.puz"
  answers="$work/puzzles/answers-$size.txt"
  clues=$(wc -l <"$answers")
  for db in "$big/db" "$work/nolongs"; do
    # Both run whole before any figure: the report has its totals, the listing an answer a line.
    "$query" --data "$db" --check "$puzzle" >"$work/report"
    [ "$(grep -c '^Totals: ' "$work/report")" = 1 ] || { echo "check.sh: no report" >&2; exit 1; }
    "$query" --data "$db" <"$answers" >/dev/null
    mapfile -t figures < <(python3 "$work/timer.py" "$runs" - "$query" --data "$db" --check \
      "$puzzle" -- "$answers" "$query" --data "$db")
    label="as built"
    [ "$db" = "$big/db" ] || label="without longs"
    echo "| ${size} × ${size} | $clues | $label | $(ms "${figures[0]}") | $(ms "${figures[1]}") |" \
      "$(ratio "${figures[0]}" "${figures[1]}") | time ≤ 2.0 |"
  done
done
