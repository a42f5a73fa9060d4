#!/usr/bin/env bash
# The performance table: whole-process figures of the programs on the benchmark databases, each
# beside a public tool doing the like work on the same data, and (BASELINE) beside an earlier
# build of the programs, all measured in the same run. It prints one Markdown table and writes
# it into docs/performance.md, between the marker comments there (a rerun replaces it). Rows:
#
#   - `yes $'CAT\tPet\tNYT\t2021' | wordlode-build -o o -`: resident memory after 2 s and after
#     STREAM_SECONDS (the build is stopped then, or killed once above STREAM_LIMIT);
#     10,000,000 identical lines through a pipe: time and peak memory;
#   - building each size's uses.tsv against `LC_ALL=C sort` of it (bench/build_vs_sort.sh):
#     median time and peak memory, and whether each build wrote the reference database's bytes;
#   - a large .ipuz and a large zipped .jpz (900 × 900 squares): peak memory, as a multiple of
#     the file's (unzipped) size above the peak of a 15 × 15 file of the same kind; a directory
#     of six such files with --threads 3 and with one thread per core;
#   - wordlode-query reading every entry of the default database on standard input: time, peak
#     memory and whether both programs answer the same bytes;
#   - at each size: MANED against `grep -x MANED words.txt`; --format words 'MAN*' and '*ANE'
#     (one line per entry) against `grep -x -E 'MAN.*'` and `'.*ANE'` over words.txt;
#     `* : river` against `grep -i river uses.tsv`; ERA against sqlite3 with an index;
#   - the window (bench/window_loop_bench under Xvfb) on the default database: `*` then ERAS
#     (first screen, longest block of the event loop, time to idle, resident memory before `*`,
#     after it and after ERAS, ERAS's longest block while the old listing goes); Select All and
#     Copy of `SE*` (about 10,000 lines) and of `*` (about 700,000); the longest wait of a
#     window-manager ping while `*` is listed (/work/shared/tools/window_ping.py, when present).
#
# The query rows and the builds run on every core and pinned to two (taskset -c 0,1), the peers
# likewise; the window pinned to two. Every command writes to a pipe that is read to the end
# (GNU grep stops at its first match when it writes to /dev/null), in an empty directory (no
# settings file, no longs there), under LC_ALL=C.UTF-8. A query's time is the median of three
# hyperfine rounds that alternate the order of the commands (the programs and the peer), its
# peak memory the largest of five runs (GNU time); a command that takes a second or more is
# instead run SLOW_RUNS times in alternating order, each under GNU time. Every program is first
# run once under a watch that kills it when its resident memory passes LIMIT: a program that
# fails or is killed gets that in its cell and is not timed. Its output is kept from that run:
# a row says when the two programs' outputs differ, or --format words a different count of
# lines than grep.
#
# DATADIR holds, made when missing (the large ones once: they take minutes and several GB):
#   1m/, 8m/ (SIZES)  uses.tsv, words.txt and db/ from bench/make_big_database.sh (ENTRIES),
#                     uses.sqlite for the SQLite peer: the uses (answer written as the entry
#                     word, clue, publisher, date) with an index on the answer; each query
#                     selects the answer's uses grouped by clue and publisher, counting uses and
#                     taking the latest date, as a listing merges records
#   default/          the open default database (wordlode-build --open-data), or DEFAULT_DB
#   puzzles/          the large puzzle files (bench/make_puzzle_files)
# The databases are built with BASELINE's builder when given, else with BUILD_DIR's; the build
# rows check that the builders write the same bytes.
#
# Usage: bench/compare.sh DATADIR [BUILD_DIR]
#   BUILD_DIR     the build whose programs are measured (default: build-release; Release, with
#                 the window and the benchmarks: see bench/run.sh)
# Environment:
#   BASELINE      another build directory, measured beside BUILD_DIR as "before"
#   BASELINE_LABEL, LABEL  what to call the builds in docs/performance.md (default: the commit
#                 of their source tree, from CMakeCache.txt and git)
#   QUICK=1       fewer runs (8 hyperfine runs a round, one run of each slow command, build,
#                 puzzle build, session and window, no ping, 5 s of the endless stream); the
#                 figures are rougher
# A full run on the 15-core development machine takes about 17 minutes once DATADIR is made
# (QUICK=1 about 11), most of it the 8M builds and the window.
#   SIZES         millions of entries of the large databases (default: "1 8")
#   CORES         "all" and/or "2" (default: "all 2"); WINDOW_CORES likewise (default: "2")
#   PARTS         the groups to run, of "stream build puzzle session query window" (default: all)
#   RUNS, BUDGET  most hyperfine runs per command and round (20) and the seconds a command may
#                 take per round (4)
#   SLOW_RUNS     runs of a command of a second or more (3)
#   BUILD_RUNS    builds and sorts at sizes below 4M (3) and from 4M on (BIG_BUILD_RUNS, 1)
#   STREAM_SECONDS (15), STREAM_LIMIT in MB (4096); LIMIT in MB for every other program (8192)
#   WINDOW_RUNS   runs of `*` then ERAS in the window (3); COPY_RUNS (1); PING_RUNS (1)
#   DEFAULT_DB    the default database to use instead of DATADIR/default
#   LONGS=0       the query rows read each database through links to its files but longs (the
#                 theme groups, which the query program reads from the database directory)
#   PING_TOOL     the ping script (default: /work/shared/tools/window_ping.py)
#   DOC           the file to write the table into (default: docs/performance.md; "" for none)
# Needs hyperfine, GNU time, sqlite3, xvfb-run, a C++ compiler, libzip-dev and python3; the ping
# needs xdotool and python3-xlib (Debian packages).
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: bench/compare.sh DATADIR [BUILD_DIR]" >&2; exit 2; }
started=$(date +%s)
root="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "$1"
data="$(realpath "$1")"
build="$(cd "$root" && realpath "${2:-build-release}")"
baseline=""
[ -n "${BASELINE:-}" ] && baseline="$(cd "$root" && realpath "$BASELINE")"
quick="${QUICK:-}"
[ "$quick" = 0 ] && quick=""
q1() { [ -n "$quick" ] && echo "$1" || echo "$2"; }  # QUICK's figure, else the full one
runs="${RUNS:-$(q1 8 20)}"
budget="${BUDGET:-$(q1 2 4)}"
slow_runs="${SLOW_RUNS:-$(q1 1 3)}"
build_runs="${BUILD_RUNS:-$(q1 1 3)}"
big_build_runs="${BIG_BUILD_RUNS:-1}"
stream_seconds="${STREAM_SECONDS:-$(q1 5 15)}"
stream_limit=$((${STREAM_LIMIT:-4096} * 1024))
limit=$((${LIMIT:-8192} * 1024))
window_runs="${WINDOW_RUNS:-$(q1 1 3)}"
copy_runs="${COPY_RUNS:-1}"
ping_runs="${PING_RUNS:-$(q1 0 1)}"
puzzle_runs="$(q1 1 2)"
sizes="${SIZES:-1 8}"
cores="${CORES:-all 2}"
window_cores="${WINDOW_CORES:-2}"
parts=" ${PARTS:-stream build puzzle session query window} "
doc="${DOC-$root/docs/performance.md}"
ping_tool="${PING_TOOL:-/work/shared/tools/window_ping.py}"
longs="${LONGS:-1}"
export LC_ALL=C.UTF-8

for tool in hyperfine /usr/bin/time sqlite3 taskset xvfb-run c++ pkg-config python3; do
  command -v "$tool" >/dev/null || {
    echo "compare.sh: needs $tool (apt-get install -y hyperfine time sqlite3 xvfb g++" \
      "pkg-config libzip-dev python3)" >&2
    exit 1
  }
done

# The programs by the name of their build: "after" (BUILD_DIR) and "before" (BASELINE).
progs=(after)
declare -A dir query builder loop app
dir[after]=$build
[ -n "$baseline" ] && progs=(before after) && dir[before]=$baseline
for p in "${progs[@]}"; do
  query[$p]="${dir[$p]}/tools/query/wordlode-query"
  builder[$p]="${dir[$p]}/tools/builder/wordlode-build"
  loop[$p]="${dir[$p]}/bench/window_loop_bench"
  app[$p]="${dir[$p]}/app/wordlode"
  for program in "${query[$p]}" "${builder[$p]}"; do
    [ -x "$program" ] || { echo "compare.sh: no program at $program" >&2; exit 1; }
  done
done
db_builder="${builder[${progs[0]}]}"  # the baseline's, when there is one

# What a build is: the commit of its source tree, "+ changes" when the tree differs from it.
label_of() {
  local src commit
  src=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$1/CMakeCache.txt" 2>/dev/null || true)
  if [ -n "$src" ] && commit=$(git -C "$src" rev-parse --short HEAD 2>/dev/null); then
    git -C "$src" diff --quiet HEAD -- . ':!docs' 2>/dev/null || commit="$commit + changes"
    echo "commit $commit"
  else
    echo "the build in $1"
  fi
}
declare -A label
label[after]="${LABEL:-$(label_of "$build")}"
[ -n "$baseline" ] && label[before]="${BASELINE_LABEL:-$(label_of "$baseline")}"

work="$(mktemp -d "${TMPDIR:-/tmp}/wordlode-compare-XXXXXX")"
cleanup() {
  local pid
  for pid in $(jobs -p); do kill -9 "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/run"
cd "$work/run"  # no wordlode2.ini, no longs

note() { echo "compare.sh: $*" >&2; }

# ---- Figures -------------------------------------------------------------------------------

fmt_ms() { awk -v a="$1" 'BEGIN { if (a >= 1000) printf "%.2f s", a / 1000; else if (a >= 100) printf "%.0f ms", a; else printf "%.1f ms", a }'; }
fmt_mb() { awk -v k="$1" 'BEGIN { m = k / 1024; if (m >= 10240) printf "%.1f GB", m / 1024; else if (m >= 100) printf "%.0f MB", m; else printf "%.1f MB", m }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# "yes" when the awk condition holds for the variables given as NAME=VALUE, else "no".
met() {
  local cond=$1 a
  local -a vars=()
  shift
  for a in "$@"; do vars+=(-v "$a"); done
  awk "${vars[@]}" "BEGIN { exit !($cond) }" 2>/dev/null </dev/null && echo yes || echo no
}
code() { printf '`%s`' "${1//|/\\|}"; }
num() { sed ':a;s/\B[0-9]\{3\}\>/,&/;ta' <<<"$1"; }  # 1234567 as 1,234,567

# A command line for eval and hyperfine, with the pinning prefix.
pin=""
cmd() { printf '%s' "$pin"; printf '%q ' "$@"; }

# Runs the command (a string for eval) once, its output into OUT, and watches its resident
# memory: killed when above LIMIT_KB. Sets g_status (ok, failed, killed), g_ms and g_kb (the
# largest resident size seen; sampled, so only a floor for short runs) and g_err.
# The process and its descendants, one a line.
tree() {
  local c
  echo "$1"
  for c in $(cat "/proc/$1"/task/*/children 2>/dev/null); do tree "$c"; done
}
# Their resident KB together.
tree_kb() {
  local p kb=0 k
  for p in $(tree "$1"); do
    k=$(awk '/^VmRSS/ { print $2 }' "/proc/$p/status" 2>/dev/null || true)
    kb=$((kb + ${k:-0}))
  done
  echo "$kb"
}
guarded() {  # CMD OUT LIMIT_KB
  local start pid kb rc
  g_status=ok g_kb=0 g_err=""
  start=$(now_ms)
  eval "exec $1" >"$2" 2>"$work/guard.err" &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    kb=$(tree_kb "$pid")
    ((kb > g_kb)) && g_kb=$kb
    if ((kb > $3)); then
      # shellcheck disable=SC2046  # one pid a word
      kill -9 $(tree "$pid") 2>/dev/null || true
      g_status=killed
    fi
    sleep 0.02
  done
  rc=0
  wait "$pid" || rc=$?
  g_ms=$(($(now_ms) - start))
  if [ "$g_status" = ok ] && ((rc != 0)); then
    g_status=failed
    g_err=$(head -c 300 "$work/guard.err" | head -1)
  fi
}
# The cell of a program that did not run to the end.
broken() {  # STATUS KB LIMIT_KB
  case $1 in
    killed) echo "killed above $(fmt_mb "$3")" ;;
    *) echo "failed: ${g_err:-status}" | sed 's/|/\\|/g' ;;
  esac
}

# Median milliseconds and peak KB of each command given (strings for eval), "MS KB" a line in
# the order given. PROBE_MS: the milliseconds of one run of each, known beforehand.
measure() {
  local -a cmds=("$@")
  local n=${#cmds[@]} i round slowest=1 count warm line kb peak
  local -a order run
  for i in "${!cmds[@]}"; do
    : >"$work/times.$i"
    ((probe_ms[i] > slowest)) && slowest=${probe_ms[i]}
  done
  if ((slowest >= 1000)); then
    # Slow: alternate runs, each under GNU time.
    for i in "${!cmds[@]}"; do echo 0 >"$work/peak.$i"; done
    for ((round = 1; round <= slow_runs; round++)); do
      order=()
      if ((round % 2 == 0)); then
        for ((i = n - 1; i >= 0; i--)); do order+=("$i"); done
      else
        for ((i = 0; i < n; i++)); do order+=("$i"); done
      fi
      for i in "${order[@]}"; do
        local start
        start=$(now_ms)
        eval "/usr/bin/time -f %M -o $work/mem ${cmds[$i]}" | cat >/dev/null
        echo $(($(now_ms) - start)) >>"$work/times.$i"
        kb=$(tail -1 "$work/mem")
        peak=$(cat "$work/peak.$i")
        ((kb > peak)) && echo "$kb" >"$work/peak.$i"
      done
    done
    for ((i = 0; i < n; i++)); do echo "$(median <"$work/times.$i") $(cat "$work/peak.$i")"; done
    return
  fi
  count=$((budget * 1000 / slowest))
  ((count > runs)) && count=$runs
  ((count < 2)) && count=2
  warm=3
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
  for ((i = 0; i < n; i++)); do
    peak=0
    for round in 1 2 3 4 5; do
      eval "/usr/bin/time -f %M -o $work/mem ${cmds[$i]}" | cat >/dev/null
      kb=$(tail -1 "$work/mem")
      ((kb > peak)) && peak=$kb
    done
    echo "$(median <"$work/times.$i") $peak"
  done
}

# ---- The table -----------------------------------------------------------------------------

rows=()
# One row: WORK ENTRIES CORES BEFORE AFTER PEER RATIO TARGET MET (BEFORE left out without a
# baseline).
row() {
  if [ -n "$baseline" ]; then
    rows+=("| $1 | $2 | $3 | $4 | $5 | $6 | $7 | $8 | $9 |")
  else
    rows+=("| $1 | $2 | $3 | $5 | $6 | $7 | $8 | $9 |")
  fi
}
cores_label() { [ "$1" = all ] && nproc || echo "$1"; }
set_pin() { if [ "$1" = all ]; then pin=""; else pin="taskset -c $(seq -s, 0 $(($1 - 1))) "; fi; }


# ---- The builder on an endless stream of one line ----------------------------------------

# Resident KB of the builder reading `yes` after 2 s and after STREAM_SECONDS, or "killed S" at
# the second it passed STREAM_LIMIT: "KB2 KBN" or "killed SECONDS KB".
stream_memory() {  # BUILDER
  local fifo="$work/fifo" ypid bpid start t kb kb2=0 kbn=0 status=ok
  rm -rf "$fifo" "$work/stream"
  mkfifo "$fifo"
  { yes $'CAT\tPet\tNYT\t2021' >"$fifo" 2>/dev/null || true; } &
  ypid=$!
  eval "exec $(cmd "$1" -q -o "$work/stream" -)" <"$fifo" >/dev/null 2>&1 &
  bpid=$!
  start=$(now_ms)
  while kill -0 "$bpid" 2>/dev/null; do
    t=$(($(now_ms) - start))
    kb=$(awk '/^VmRSS/ { print $2 }' "/proc/$bpid/status" 2>/dev/null || echo 0)
    ((t < 2000)) && kb2=$kb
    kbn=$kb
    if ((kb > stream_limit)); then
      status="killed $t"
      break
    fi
    ((t >= stream_seconds * 1000)) && break
    sleep 0.02
  done
  kill -9 "$bpid" "$ypid" 2>/dev/null || true
  wait "$bpid" 2>/dev/null || true
  wait "$ypid" 2>/dev/null || true
  rm -rf "$fifo" "$work/stream"
  if [ "$status" = ok ]; then echo "$kb2 $kbn"; else echo "$status $kbn"; fi
}

# Seconds and peak KB of 10,000,000 identical lines through a pipe: "SECONDS KB" or "failed".
identical_lines() {  # BUILDER
  local start ms
  rm -rf "$work/identical"
  start=$(now_ms)
  if { yes $'CAT\tPet\tNYT\t2021' || true; } | head -n 10000000 |
    eval "/usr/bin/time -f %M -o $work/mem $(cmd "$1" -q -o "$work/identical" -)" \
      >/dev/null 2>&1; then
    ms=$(($(now_ms) - start))
    echo "$ms $(tail -1 "$work/mem")"
  else
    echo failed
  fi
  rm -rf "$work/identical"
}

run_stream() {
  local c p r kb2 kbn cell what
  local -A cells oks idents
  for c in $cores; do
    set_pin "$c"
    for p in "${progs[@]}"; do
      read -r kb2 kbn r <<<"$(stream_memory "${builder[$p]}")"
      if [ "$kb2" = killed ]; then
        cells[$p]="above $(fmt_mb "$stream_limit") after $(awk -v t="$kbn" 'BEGIN { printf "%.1f", t / 1000 }') s (then killed)"
        oks[$p]=no
      else
        cells[$p]="$(fmt_mb "$kb2") after 2 s, $(fmt_mb "$kbn") after $stream_seconds s"
        oks[$p]=$(met "n <= 1.25 * a + 16384" a="$kb2" n="$kbn")
      fi
      read -r kb2 kbn <<<"$(identical_lines "${builder[$p]}")"
      if [ "$kb2" = failed ]; then
        idents[$p]="failed"
      else
        idents[$p]="$(fmt_ms "$kb2"), $(fmt_mb "$kbn")"
      fi
    done
    what="$(code "yes \$'CAT\tPet\tNYT\t2021' | wordlode-build -o o -")"
    row "$what" — "$(cores_label "$c")" "${cells[before]:-}" "${cells[after]}" — — \
      "memory bounded whatever the input (no growth after 2 s)" "${oks[after]}"
    row "10,000,000 identical lines through a pipe" — "$(cores_label "$c")" \
      "${idents[before]:-}" "${idents[after]}" — — "identical uses cost nothing more" —
  done
  pin=""
}

# ---- The large benchmark databases -------------------------------------------------------

# DATADIR/Nm, made when missing, and its SQLite peer.
prepare_size() {  # N
  local big="$data/$1m"
  if [ ! -f "$big/db/clueptrs" ]; then
    note "making the $1M-entry benchmark database in $big (once; minutes at 8M)"
    ENTRIES=$(($1 * 1000000)) bash "$root/bench/make_big_database.sh" "$big" \
      "$(dirname "$(dirname "$(dirname "$db_builder")")")" >&2
  fi
  local sql="$big/uses.sqlite"
  if [ ! -f "$sql" ] || [ "$big/uses.tsv" -nt "$sql" ]; then
    note "loading $big/uses.tsv into $sql (once)"
    rm -f "$sql.tmp"
    # Tab-separated without quoting (the ascii mode), the header line dropped; the answer
    # becomes the entry word as the builder makes it from the benchmark's answers (letters,
    # digits and spaces): spaces dropped, upper case.
    LC_ALL=C awk -F'\t' 'BEGIN { OFS = "\t" } NR == 1 && $1 == "answer" { next }
      { a = $1; gsub(/ /, "", a); print toupper(a), $2, $3, $4 }' "$big/uses.tsv" |
      sqlite3 "$sql.tmp" -cmd 'PRAGMA journal_mode = OFF;' -cmd 'PRAGMA synchronous = OFF;' \
        -cmd 'CREATE TABLE uses (answer TEXT, clue TEXT, publisher TEXT, date TEXT);' \
        -cmd '.mode ascii' -cmd '.separator "\t" "\n"' -cmd '.import /dev/stdin uses' \
        'CREATE INDEX uses_answer ON uses (answer);' >/dev/null
    mv "$sql.tmp" "$sql"
  fi
}

# ---- Builds against sort -------------------------------------------------------------------

run_build() {
  local n c big out r before_cell after_cell peer ratio_cell ok s_t s_m t m same budget_kb
  budget_kb=$(awk '/^MemTotal/ { print int($2 / 4) }' /proc/meminfo)
  for n in $sizes; do
    big="$data/${n}m"
    r=$build_runs
    ((n >= 4)) && r=$big_build_runs
    for c in $cores; do
      note "build of $n M entries against sort, $(cores_label "$c") cores"
      local -a env=(INPUT="$big/uses.tsv" RUNS="$r" STAT=median EXPECT="$big/db" MEMORY=
        IDENTICAL=0 CORES="$c")
      [ -n "$baseline" ] && env+=(BASELINE="${builder[before]}")
      if ! out=$(env "${env[@]}" bash "$root/bench/build_vs_sort.sh" "${builder[after]}" \
        2>"$work/build.err"); then
        row "build from uses.tsv" "${n}M" "$(cores_label "$c")" "" \
          "failed: $(grep -v '^run ' "$work/build.err" | tail -1 | sed 's/|/\\|/g')" — — "" no
        continue
      fi
      # | name | time s | N MB | t/sort | m/sort | same |
      line_of() { awk -F' *\\| *' -v n="$1" '$2 == n { print $3 " " $4 " " $7 }' <<<"$out"; }
      read -r s_t _ s_m _ <<<"$(line_of "LC_ALL=C sort")"
      read -r t _ m _ same <<<"$(line_of build)"
      after_cell="$t s, $m MB"
      [ "$same" = no ] && after_cell="$after_cell; **not the reference database's bytes**"
      if [ -n "$baseline" ]; then
        local bt bm bsame
        read -r bt _ bm _ bsame <<<"$(line_of "baseline build")"
        before_cell="$bt s, $bm MB"
        [ "$bsame" = no ] && before_cell="$before_cell; **not the reference database's bytes**"
      fi
      peer="\`LC_ALL=C sort\`: $s_t s, $s_m MB"
      ratio_cell="time $(ratio "$t" "$s_t"), memory $(ratio "$m" "$s_m")"
      local tlimit=0.7
      [ "$c" = all ] || tlimit=1.0
      ok=$(met "t <= $tlimit * st && m <= sm && m * 1024 <= b && same != \"no\"" t="$t" st="$s_t" \
        m="$m" sm="$s_m" b="$budget_kb" same="$same")
      row "build from $(num $(($(wc -l <"$big/uses.tsv") - 1))) uses" "${n}M" "$(cores_label "$c")" \
        "${before_cell:-}" "$after_cell" "$peer" "$ratio_cell" \
        "time ≤ $tlimit × sort; memory ≤ sort and ≤ the default --memory ($(fmt_mb "$budget_kb"))" "$ok"
    done
  done
}

# ---- Large puzzle files --------------------------------------------------------------------

prepare_puzzles() {
  local pz="$data/puzzles" kind
  [ -f "$pz/done" ] && return
  note "making the large puzzle files in $pz (once)"
  rm -rf "$pz"
  mkdir -p "$pz/dir"
  # shellcheck disable=SC2046  # the flags as words
  c++ -O2 -std=c++17 -I"$root" -o "$pz/make_puzzle_files" "$root/bench/make_puzzle_files.cpp" \
    "$root/tests/import/puzzle_writers.cpp" $(pkg-config --cflags --libs libzip)
  for kind in ipuz jpz; do
    "$pz/make_puzzle_files" "$kind" "$pz/tmp" 3 900 >/dev/null
    cp "$pz/tmp/0/0.$kind" "$pz/large.$kind"
    for i in 0 1 2; do mv "$pz/tmp/0/$i.$kind" "$pz/dir/$i.$kind"; done
    rm -rf "$pz/tmp"
    "$pz/make_puzzle_files" "$kind" "$pz/tmp" 1 >/dev/null
    mv "$pz/tmp/0/0.$kind" "$pz/small.$kind"
    rm -rf "$pz/tmp"
  done
  touch "$pz/done"
}
# Bytes of a puzzle file as read: a zip archive's members unzipped.
unzipped_bytes() {
  python3 -c 'import sys, zipfile
p = sys.argv[1]
print(sum(i.file_size for i in zipfile.ZipFile(p).infolist()) if zipfile.is_zipfile(p) else __import__("os").path.getsize(p))' "$1"
}

# Median milliseconds and largest peak KB of building from the inputs: "MS KB" or "! CELL".
build_peak() {  # BUILDER ARGS...
  local b=$1 i kb peak=0
  shift
  : >"$work/ptimes"
  for ((i = 0; i < puzzle_runs; i++)); do
    rm -rf "$work/pdb"
    guarded "/usr/bin/time -f %M -o $work/mem $(cmd "$b" -q -o "$work/pdb" "$@")" /dev/null "$limit"
    if [ "$g_status" != ok ]; then
      echo "! $(broken "$g_status" "$g_kb" "$limit")"
      return
    fi
    echo "$g_ms" >>"$work/ptimes"
    kb=$(tail -1 "$work/mem")
    ((kb > peak)) && peak=$kb
  done
  rm -rf "$work/pdb"
  echo "$(median <"$work/ptimes") $peak"
}

run_puzzle() {
  local pz="$data/puzzles" p kind size base ms kb x f
  local -A cell ratio3 peak3
  for kind in ipuz jpz; do
    size=$(unzipped_bytes "$pz/large.$kind")
    for p in "${progs[@]}"; do
      read -r ms kb <<<"$(build_peak "${builder[$p]}" "$pz/large.$kind")"
      if [ "$ms" = "!" ]; then
        cell[$p]=$kb
        ratio3[$p]=""
        continue
      fi
      read -r _ base <<<"$(build_peak "${builder[$p]}" "$pz/small.$kind")"
      x=$(awk -v k="$kb" -v b="$base" -v s="$size" 'BEGIN { printf "%.1f", (k - b) * 1024 / s }')
      cell[$p]="$(fmt_ms "$ms"), $(fmt_mb "$kb"): ${x}× its size above a small file's $(fmt_mb "$base")"
      ratio3[$p]=$x
    done
    f="a large .$kind file ($(fmt_mb $(($(stat -c %s "$pz/large.$kind") / 1024))) on disk"
    [ "$kind" = jpz ] && f="$f, zipped; $(fmt_mb $((size / 1024))) of XML"
    f="$f; 900 × 900 squares)"
    row "$f" — "$(nproc)" "${cell[before]:-}" "${cell[after]}" — — \
      "≤ 4 × its unzipped size" "$(met "x != \"\" && x <= 4" x="${ratio3[after]}")"
  done
  local total=0 three
  for f in "$pz"/dir/*; do total=$((total + $(unzipped_bytes "$f"))); done
  three=$(for f in "$pz"/dir/*; do unzipped_bytes "$f"; done | sort -gr | head -3 |
    awk '{ s += $1 } END { print s }')
  for x in 3 "$(nproc)"; do
    for p in "${progs[@]}"; do
      read -r ms kb <<<"$(build_peak "${builder[$p]}" --threads "$x" "$pz/dir")"
      if [ "$ms" = "!" ]; then
        cell[$p]=$kb
        peak3[$p.$x]=""
      else
        cell[$p]="$(fmt_ms "$ms"), $(fmt_mb "$kb")"
        peak3[$p.$x]=$kb
      fi
    done
    if [ "$x" = 3 ]; then
      row "a directory of 6 such files ($(fmt_mb $((total / 1024))) unzipped), \`--threads 3\`" — \
        "$(nproc)" "${cell[before]:-}" "${cell[after]}" — — \
        "≤ 4 × the three largest at once ($(fmt_mb $((4 * three / 1024))))" \
        "$(met "k != \"\" && k * 1024 <= 4 * t" k="${peak3[after.3]}" t="$three")"
    else
      row "the same directory, \`--threads $x\`" — "$(nproc)" "${cell[before]:-}" \
        "${cell[after]}" — — "the total bounded whatever --threads (≤ 1.1 × 3 threads' + 16 MB)" \
        "$(met "k != \"\" && k <= 1.1 * k3 + 16384" k="${peak3[after.$x]}" k3="${peak3[after.3]:-0}")"
    fi
  done
}

# ---- The default database ------------------------------------------------------------------

default_db="${DEFAULT_DB:-$data/default}"
prepare_default() {
  [ -f "$default_db/clueptrs" ] && return
  note "building the default database in $default_db (once) with $db_builder"
  "$db_builder" -q --open-data -o "$default_db"
}

run_session() {
  local p i ms kb peak entries same=yes first=""
  local -A cell sums peaks
  "${query[after]}" --data "$default_db" --format words '*' | cut -f1 >"$work/entries"
  entries=$(wc -l <"$work/entries")
  for p in "${progs[@]}"; do
    : >"$work/stimes"
    peak=0
    for ((i = 0; i < puzzle_runs; i++)); do
      guarded "/usr/bin/time -f %M -o $work/mem $(cmd "${query[$p]}" --data "$default_db") <$work/entries" \
        "$work/session.out" "$limit"
      if [ "$g_status" != ok ]; then
        peak=""
        cell[$p]=$(broken "$g_status" "$g_kb" "$limit")
        break
      fi
      echo "$g_ms" >>"$work/stimes"
      kb=$(tail -1 "$work/mem")
      ((kb > peak)) && peak=$kb
    done
    sums[$p]=$(md5sum <"$work/session.out" | cut -c1-32)
    if [ -n "$peak" ]; then
      cell[$p]="$(fmt_ms "$(median <"$work/stimes")"), $(fmt_mb "$peak")"
      peaks[$p]=$peak
    fi
  done
  if [ -n "$baseline" ] && [ "${sums[before]}" != "${sums[after]}" ]; then
    same=no
    cell[after]="${cell[after]}; **output differs from before**"
  fi
  row "\`wordlode-query\` reading every entry of the default database ($(num "$entries")) on standard input" \
    — "$(nproc)" "${cell[before]:-}" "${cell[after]}" — — "≤ 200 MB, the same output" \
    "$(met "k != \"\" && k <= 204800 && s == \"yes\"" k="${peaks[after]:-}" s="$same")"
}

# ---- Queries against grep and SQLite -------------------------------------------------------

declare -a probe_ms
# One query of both programs against one peer. ARGS: the query's arguments after --data DB.
compare_query() {  # WORK ENTRIES CORES TARGET CHECK PEER_LABEL PEER_CMD ARGS...
  local work_cell=$1 entries=$2 core_label=$3 target=$4 check=$5 peer_label=$6 peer_cmd=$7
  shift 7
  local -a cmds=() names=() figures
  local p i ms kb t m pt pm lines_after lines_peer extra=""
  local -A cell sum status
  probe_ms=()
  for p in "${progs[@]}"; do
    local c
    c=$(cmd "${query[$p]}" --data "$db" "$@")
    guarded "$c" "$work/out.$p" "$limit"
    status[$p]=$g_status
    sum[$p]=$(md5sum <"$work/out.$p" | cut -c1-32)
    if [ "$g_status" = ok ]; then
      probe_ms+=("$g_ms")
      cmds+=("$c")
      names+=("$p")
    else
      cell[$p]=$(broken "$g_status" "$g_kb" "$limit")
    fi
  done
  guarded "$peer_cmd" "$work/out.peer" "$limit"
  probe_ms+=("$g_ms")
  cmds+=("$peer_cmd")
  names+=(peer)
  mapfile -t figures < <(measure "${cmds[@]}")
  for i in "${!names[@]}"; do
    read -r ms kb <<<"${figures[$i]}"
    cell[${names[$i]}]="$(fmt_ms "$ms"), $(fmt_mb "$kb")"
    if [ "${names[$i]}" = after ]; then t=$ms m=$kb; fi
    if [ "${names[$i]}" = peer ]; then pt=$ms pm=$kb; fi
  done
  if [ -n "$baseline" ] && [ "${status[before]}" = ok ] && [ "${status[after]}" = ok ] &&
    [ "${sum[before]}" != "${sum[after]}" ]; then
    extra="; **output differs from before**"
  fi
  if [[ " $* " == *" words "* ]] && [ "${status[after]}" = ok ]; then
    lines_after=$(wc -l <"$work/out.after")
    lines_peer=$(wc -l <"$work/out.peer")
    [ "$lines_after" = "$lines_peer" ] ||
      extra="$extra; **$lines_after lines against grep's $lines_peer**"
  fi
  local ratio_cell=— ok=no
  if [ "${status[after]}" = ok ]; then
    ratio_cell="time $(ratio "$t" "$pt"), memory $(ratio "$m" "$pm")"
    ok=$(met "$check" t="$t" pt="$pt" m="$((m / 1024))" pm="$((pm / 1024))")
  fi
  row "$work_cell" "$entries" "$core_label" "${cell[before]:-}" "${cell[after]}$extra" \
    "$peer_label: ${cell[peer]}" "$ratio_cell" "$target" "$ok"
}

run_query() {
  local n c big f
  for n in $sizes; do
    big="$data/${n}m"
    db="$big/db"
    if [ "$longs" = 0 ]; then
      # The same files, seen through links, without the theme groups.
      db="$work/db.${n}m"
      mkdir -p "$db"
      for f in "$big/db"/*; do [ "${f##*/}" = longs ] || ln -sf "$f" "$db/"; done
    fi
    local words="$big/words.txt" sql="$big/uses.sqlite"
    for c in $cores; do
      set_pin "$c"
      local cl
      cl=$(cores_label "$c")
      note "queries at $n M entries, $cl cores"
      compare_query "$(code MANED)" "${n}M" "$cl" "≤ 5 ms and ≤ 20 MB at any size; ≤ grep" \
        "t <= 5 && m <= 20 && t <= pt" "\`grep -x MANED words.txt\`" \
        "$(cmd grep -x MANED "$words")" MANED
      compare_query "\`--format words 'MAN*'\`" "${n}M" "$cl" "≤ 1 × grep" "t <= pt" \
        "\`grep -x -E 'MAN.*' words.txt\`" "$(cmd grep -x -E 'MAN.*' "$words")" \
        --format words 'MAN*'
      compare_query "\`--format words '*ANE'\`" "${n}M" "$cl" "≤ 1 × grep" "t <= pt" \
        "\`grep -x -E '.*ANE' words.txt\`" "$(cmd grep -x -E '.*ANE' "$words")" \
        --format words '*ANE'
      compare_query "$(code '* : river')" "${n}M" "$cl" "≤ 1 × grep" "t <= pt" \
        "\`grep -i river uses.tsv\`" "$(cmd grep -i river "$big/uses.tsv")" '* : river'
      compare_query "$(code ERA)" "${n}M" "$cl" "≤ 1 × SQLite" "t <= pt" \
        "sqlite3 with an index" \
        "$(cmd sqlite3 -readonly "$sql" "SELECT clue, publisher, count(*), max(date) FROM uses \
WHERE answer = 'ERA' GROUP BY clue, publisher;")" ERA
    done
  done
  pin=""
}

# ---- The window ----------------------------------------------------------------------------

xvfb="xvfb-run -a -s '-screen 0 1280x1024x24'"

# Runs window_loop_bench of PROG on the default database in a fresh directory; its table into
# OUT. "" when it failed.
loop_run() {  # PROG OUT ARGS...
  local p=$1 out=$2
  shift 2
  rm -rf "$work/win"
  mkdir -p "$work/win"
  (cd "$work/win" && eval "timeout 900 $xvfb $(cmd "${loop[$p]}" "$@")") >"$out" 2>/dev/null ||
    : >"$out"
}
# A field of the line of QUERY in a window_loop_bench table (1 the query, 2 lines, 3 first
# screen, 5 idle, 7 longest block, 9 resident MB before, 10 after, 11 copy, 13 copy MB).
field() { awk -v q="$2" -v f="$3" '$1 == q { print $f; exit }' "$1"; }
# The median of field F of QUERY over the files.
mfield() {  # QUERY F FILES...
  local q=$1 f=$2
  shift 2
  for x in "$@"; do field "$x" "$q" "$f"; done | median
}

run_window() {
  local c p r lines ok
  for p in "${progs[@]}"; do
    [ -x "${loop[$p]}" ] || {
      note "no ${loop[$p]}: no window rows (build with -DWORDLODE_BUILD_APP=ON)"
      return
    }
  done
  for c in $window_cores; do
    set_pin "$c"
    local cl
    cl=$(cores_label "$c")
    local -A fs=() copyf=()
    for ((r = 1; r <= window_runs; r++)); do
      local -a order=("${progs[@]}")
      ((r % 2 == 0)) && mapfile -t order < <(printf "%s\n" "${progs[@]}" | tac)
      for p in "${order[@]}"; do
        note "window: $p, '*' then ERAS, run $r"
        loop_run "$p" "$work/loop.$p.$r" "$default_db" '*' ERAS
        fs[$p]="${fs[$p]:-} $work/loop.$p.$r"
      done
    done
    for ((r = 1; r <= copy_runs; r++)); do
      for p in "${progs[@]}"; do
        if grep -q -- --copy "${loop[$p]}"; then
          note "window: $p, Select All and Copy, run $r"
          loop_run "$p" "$work/copy.$p.$r" --copy "$default_db" 'SE*' '*'
          copyf[$p]="${copyf[$p]:-} $work/copy.$p.$r"
        fi
      done
    done
    local -A first=() block=() idle=() r0=() r1=() r2=() eblock=() ping=() c10=() c700=()
    local l10=""
    for p in "${progs[@]}"; do
      # shellcheck disable=SC2086
      set -- ${fs[$p]}
      lines=$(mfield '*' 2 "$@")
      first[$p]=$(mfield '*' 3 "$@")
      idle[$p]=$(mfield '*' 5 "$@")
      block[$p]=$(mfield '*' 7 "$@")
      r0[$p]=$(mfield '*' 9 "$@")
      r1[$p]=$(mfield '*' 10 "$@")
      r2[$p]=$(mfield ERAS 10 "$@")
      eblock[$p]=$(mfield ERAS 7 "$@")
      if [ -n "${copyf[$p]:-}" ]; then
        # shellcheck disable=SC2086
        set -- ${copyf[$p]}
        l10=$(mfield 'SE*' 2 "$@")
        c10v[$p]=$(mfield 'SE*' 11 "$@")
        c700v[$p]=$(mfield '*' 11 "$@")
        # The time the copy held the loop, and the growth of resident memory it left.
        copy_cell() {  # QUERY MS
          [ -n "$2" ] || { echo "failed"; return; }
          echo "$(fmt_ms "$2"), +$(awk -v a="$(mfield "$1" 13 ${copyf[$p]})" \
            -v b="$(mfield "$1" 10 ${copyf[$p]})" 'BEGIN { printf "%.1f", a - b }') MB"
        }
        c10[$p]=$(copy_cell 'SE*' "${c10v[$p]}")
        c700[$p]=$(copy_cell '*' "${c700v[$p]}")
      fi
      ping[$p]=""
      if ((ping_runs > 0)) && [ -x "${app[$p]}" ] && [ -f "$ping_tool" ] &&
        command -v xdotool >/dev/null && /usr/bin/python3 -c 'import Xlib' 2>/dev/null; then
        note "window: $p, window-manager pings while '*' is listed"
        printf '#!/bin/sh\nexec %s%q "$@"\n' "$pin" "${app[$p]}" >"$work/app.sh"
        chmod +x "$work/app.sh"
        ping[$p]=$(cd "$work/run" && eval "timeout 900 $xvfb" /usr/bin/python3 "$ping_tool" "$work/app.sh" \
          "$default_db" '*' "$ping_runs" 2>/dev/null |
          sed -n 's/.*longest ping wait \([0-9]*\) ms.*/\1/p' || true)
      fi
    done
    local name
    name="\`*\` on the default database ($(num "${lines:-?}") lines)"
    v() { [ -n "${1:-}" ] && fmt_ms "$1" || echo "—"; }
    row "$name: first screen" — "$cl" "$(v "${first[before]:-}")" "$(v "${first[after]}")" — — \
      "≤ 150 ms" "$(met "x != \"\" && x <= 150" x="${first[after]}")"
    row "\`*\`: longest block of the event loop" — "$cl" "$(v "${block[before]:-}")" \
      "$(v "${block[after]}")" — — "≤ 200 ms" "$(met "x != \"\" && x <= 200" x="${block[after]}")"
    if [ -n "${ping[after]}" ]; then
      row "\`*\`: longest wait for a window-manager ping" — "$cl" "$(v "${ping[before]:-}")" \
        "$(v "${ping[after]}")" — — "≤ 200 ms" "$(met "x <= 200" x="${ping[after]}")"
    fi
    row "\`*\`: Enter to idle" — "$cl" "$(v "${idle[before]:-}")" "$(v "${idle[after]}")" — — \
      "GTK's layout; not a target" —
    mem() { [ -n "${r0[$1]:-}" ] && echo "${r0[$1]} → ${r1[$1]} → ${r2[$1]} MB" || echo "—"; }
    row "resident before \`*\` → after it → after ERAS next" — "$cl" "$(mem before)" "$(mem after)" \
      — — "memory returns: ≤ 50 MB above before" \
      "$(met "a != \"\" && c - a <= 50" a="${r0[after]}" c="${r2[after]}")"
    row "ERAS next: longest block (the old listing emptied)" — "$cl" "$(v "${eblock[before]:-}")" \
      "$(v "${eblock[after]}")" — — "≤ 200 ms" "$(met "x != \"\" && x <= 200" x="${eblock[after]}")"
    if [ -n "${c10[after]:-}" ]; then
      row "Select All, Copy: \`SE*\` ($(num "${l10:-?}") lines)" — "$cl" "${c10[before]:-—}" "${c10[after]}" \
        — — "≤ 200 ms" "$(met "x != \"\" && x <= 200" x="${c10v[after]}")"
      row "Select All, Copy: \`*\` ($(num "${lines:-?}") lines)" — "$cl" "${c700[before]:-—}" \
        "${c700[after]}" — — "≤ 2 s" "$(met "x != \"\" && x <= 2000" x="${c700v[after]}")"
    fi
  done
  pin=""
}
declare -A c10v c700v

# ---- The run -------------------------------------------------------------------------------

load_start=$(cut -d' ' -f1-3 /proc/loadavg)
for n in $sizes; do
  case $parts in *" build "* | *" query "*) prepare_size "$n" ;; esac
done
case $parts in *" puzzle "*) prepare_puzzles ;; esac
case $parts in *" session "* | *" window "*) prepare_default ;; esac

case $parts in *" stream "*) note "the builder on endless and identical lines"; run_stream ;; esac
case $parts in *" build "*) run_build ;; esac
case $parts in *" puzzle "*) note "large puzzle files"; run_puzzle ;; esac
case $parts in *" session "*) note "a session over every entry"; run_session ;; esac
case $parts in *" query "*) run_query ;; esac
case $parts in *" window "*) run_window ;; esac

minutes=$(awk -v s=$(($(date +%s) - started)) 'BEGIN { printf "%.1f", s / 60 }')
{
  echo "Measured by \`bench/compare.sh\`$([ -n "$quick" ] && echo " (QUICK=1)") on $(date -u +%Y-%m-%d):" \
    "after = ${label[after]}$([ -n "$baseline" ] && echo ", before = ${label[before]}"), Release;" \
    "$(nproc) cores, $(awk '/^MemTotal/ { printf "%.0f GB", $2 / 1048576 }' /proc/meminfo)," \
    "load average $load_start at the start; the run took $minutes minutes$(
      [ "$longs" = 0 ] && echo "; the query rows without the databases' longs")."
  echo
  if [ -n "$baseline" ]; then
    echo "| work | entries | cores | before | after | peer | after / peer | target | met |"
    echo "|---|---|---|---|---|---|---|---|---|"
  else
    echo "| work | entries | cores | wordlode | peer | wordlode / peer | target | met |"
    echo "|---|---|---|---|---|---|---|---|"
  fi
  printf '%s\n' "${rows[@]}"
} >"$work/table.md"
cat "$work/table.md"

if [ -n "$doc" ]; then
  begin='<!-- bench/compare.sh: begin -->'
  end='<!-- bench/compare.sh: end -->'
  if grep -qF "$begin" "$doc" && grep -qF "$end" "$doc"; then
    awk -v b="$begin" -v e="$end" -v t="$work/table.md" '
      $0 == b { print; while ((getline l < t) > 0) print l; skip = 1; next }
      $0 == e { skip = 0 }
      !skip' "$doc" >"$work/doc.md"
  else
    { cat "$doc"; echo; echo "## The performance table"; echo; echo "$begin";
      cat "$work/table.md"; echo "$end"; } >"$work/doc.md"
  fi
  cp "$work/doc.md" "$doc"
  note "table written into $doc"
fi
