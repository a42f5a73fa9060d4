#!/usr/bin/env bash
# Builds a database from a generated clue-use TSV (the same bytes on every run) and sorts the
# same file with `LC_ALL=C sort`, alternately and in the same run, then prints each one's best
# time and peak memory and the ratio of the build to the sort. Also measured: the build with a
# small --memory (its records written out to scratch files and read back), and the peak memory
# of a build reading millions of identical lines through a pipe. With BASELINE, another builder
# (an earlier version, say) runs beside it on the same input, for before and after figures.
#
# Usage: bench/build_vs_sort.sh [BUILDER] [USES]
#   BUILDER    the wordlode-build program (default: build/tools/builder/wordlode-build)
#   USES       uses to generate with bench/make_clue_tsv (default: 10000000)
#   ENTRIES    environment: instead, the large benchmark input of bench/make_big_tsv with this
#              many entries, eight times as many records and four times as many clue texts
#              (at most 16,777,216), as bench/make_big_database.sh makes it for 1,000,000
#   INPUT      environment: instead, this clue-use file as it is (kept)
#   RUNS       environment: timed runs of each, the best counts (default: 3)
#   STAT       environment: "median" for the median time of the runs instead of the best
#   EXPECT     environment: a database directory that every build must write byte for byte (its
#              clueptrs and cluedata); a last column says whether each builder's did
#   CORES      environment: "2" to pin every command to two cores (taskset -c 0,1); default all
#   BASELINE   environment: a second wordlode-build to measure beside the first
#   MEMORY     environment: the --memory of the small-budget build (default: 256M; "" for none)
#   IDENTICAL  environment: identical lines read through a pipe (default: 10000000; 0 for none)
# Needs GNU time (/usr/bin/time, Debian package "time") and a C++ compiler.
set -euo pipefail
cd "$(dirname "$0")/.."
builder="$(realpath "${1:-build/tools/builder/wordlode-build}")"
uses="${2:-10000000}"
runs="${RUNS:-3}"
entries="${ENTRIES:-}"
input="${INPUT:-}"
stat="${STAT:-best}"
expect="${EXPECT:-}"
memory="${MEMORY-256M}"
identical="${IDENTICAL:-10000000}"
baseline=""
[ -n "${BASELINE:-}" ] && baseline="$(realpath "$BASELINE")"
pin=()
[ "${CORES:-all}" = 2 ] && pin=(taskset -c 0,1)
for b in "$builder" $baseline; do
  [ -x "$b" ] || { echo "build_vs_sort.sh: no builder at $b" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "build_vs_sort.sh: needs /usr/bin/time (apt-get install time)" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/wordlode-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
if [ -n "$input" ]; then
  ln -s "$(realpath "$input")" "$work/uses.tsv"
elif [ -n "$entries" ]; then
  texts=$((entries * 4 > 16777216 ? 16777216 : entries * 4))
  c++ -O2 -std=c++17 -o "$work/make_big_tsv" bench/make_big_tsv.cpp
  "$work/make_big_tsv" "$work" "$entries" $((entries * 8)) "$texts" >&2
  rm -f "$work/words.txt"
else
  c++ -O2 -std=c++17 -o "$work/make_clue_tsv" bench/make_clue_tsv.cpp
  "$work/make_clue_tsv" "$uses" >"$work/uses.tsv"
fi
bytes=$(stat -L -c %s "$work/uses.tsv")
lines=$(wc -l <"$work/uses.tsv")

# Prints "SECONDS PEAK_KB" of one run of the command.
measure() {
  /usr/bin/time -f '%e %M' -o "$work/time" "${pin[@]}" "$@" >"$work/out" 2>"$work/err" || {
    cat "$work/err" >&2
    exit 1
  }
  cat "$work/time"
}

# The times and largest peak of each command, by name; whether each build wrote EXPECT's bytes.
declare -A times peak same
note() {  # NAME SECONDS KB
  times[$1]="${times[$1]:-} $2"
  if [ -z "${peak[$1]:-}" ] || (($3 > ${peak[$1]})); then peak[$1]=$3; fi
}
check() {  # NAME
  local f
  [ -n "$expect" ] || return 0
  [ "${same[$1]:-yes}" = yes ] || return 0
  for f in clueptrs cluedata; do
    cmp -s "$work/db/$f" "$expect/$f" || { same[$1]=no; return 0; }
  done
  same[$1]=yes
}
# The best or (STAT=median) the median of the times of NAME.
figure() {
  tr ' ' '\n' <<<"${times[$1]}" | sed '/^$/d' | sort -g |
    awk -v stat="$stat" '{ t[NR] = $1 } END { print stat == "median" ? t[int((NR + 1) / 2)] : t[1] }'
}

names=(sort build)
[ -n "$memory" ] && names+=("build --memory $memory")
if [ -n "$baseline" ]; then
  names+=("baseline")
fi
cat "$work/uses.tsv" >/dev/null  # every command starts from a warm page cache
for ((i = 1; i <= runs; i++)); do
  rm -f "$work/sorted.tsv"
  read -r s m < <(measure env LC_ALL=C sort -o "$work/sorted.tsv" "$work/uses.tsv")
  rm -f "$work/sorted.tsv"
  note sort "$s" "$m"
  for name in "${names[@]:1}"; do
    rm -rf "$work/db"
    case $name in
      build) read -r s m < <(measure "$builder" -o "$work/db" "$work/uses.tsv") ;;
      baseline) read -r s m < <(measure "$baseline" -o "$work/db" "$work/uses.tsv") ;;
      *) read -r s m < <(measure "$builder" --memory "$memory" -o "$work/db" "$work/uses.tsv") ;;
    esac
    echo "run $i: $name ${s} s, ${m} KB  ($(cat "$work/out"))" >&2
    note "$name" "$s" "$m"
    check "$name"
  done
done

# Identical lines through a pipe: the peak memory of reading them.
identical_kb() {  # BUILDER
  rm -rf "$work/db"
  { yes $'CAT\tPet\tNYT\t2021' || true; } | head -n "$identical" |
    /usr/bin/time -f '%M' -o "$work/time" "${pin[@]}" "$1" -q -o "$work/db" - || exit 1
  cat "$work/time"
}

mb() { awk "BEGIN{printf \"%.0f MB\", $1 / 1024}"; }
echo
printf 'input: %s lines, %.1f MB; %s cores\n' "$lines" "$(awk "BEGIN{print $bytes / 1e6}")" \
  "$([ ${#pin[@]} -gt 0 ] && echo 2 || nproc)"
echo
declare -A best
for name in "${names[@]}"; do best[$name]=$(figure "$name"); done
echo "| command | $([ "$stat" = median ] && echo median || echo best) time | peak memory | time / sort | memory / sort |$([ -n "$expect" ] && echo " same bytes as $expect |")"
echo "|---|---|---|---|---|$([ -n "$expect" ] && echo "---|")"
for name in "${names[@]}"; do
  label=$name
  [ "$name" = sort ] && label="LC_ALL=C sort"
  [ "$name" = baseline ] && label="baseline build"
  printf '| %s | %.2f s | %s | %.2f | %.2f |' "$label" "${best[$name]}" "$(mb "${peak[$name]}")" \
    "$(awk "BEGIN{print ${best[$name]} / ${best[sort]}}")" \
    "$(awk "BEGIN{print ${peak[$name]} / ${peak[sort]}}")"
  if [ -n "$expect" ]; then
    if [ "$name" = sort ]; then printf '  |'; else printf ' %s |' "${same[$name]:-no}"; fi
  fi
  printf '\n'
done
if ((identical > 0)); then
  printf '| build, %s identical lines through a pipe | | %s | | |\n' "$identical" \
    "$(mb "$(identical_kb "$builder")")"
  if [ -n "$baseline" ]; then
    printf '| baseline build, %s identical lines through a pipe | | %s | | |\n' "$identical" \
      "$(mb "$(identical_kb "$baseline")")"
  fi
fi
