#!/usr/bin/env bash
# Runs wordlode-query under valgrind's memcheck over a few hundred mixed queries (standard input
# mode, all three output formats, three settings files) against a small database written for
# it, and fails on any memory error or on memory definitely or indirectly lost.
#
#   scripts/memcheck.sh [BUILD_DIR]     (default: build; builds the two programs it needs)
#   scripts/memcheck.sh --query PATH --make-db PATH [--valgrind PATH]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

query="" make_db="" valgrind=valgrind build=""
while [ $# -gt 0 ]; do
  case $1 in
    --query) query=$2; shift 2 ;;
    --make-db) make_db=$2; shift 2 ;;
    --valgrind) valgrind=$2; shift 2 ;;
    -*) echo "usage: scripts/memcheck.sh [BUILD_DIR] | --query PATH --make-db PATH" >&2; exit 2 ;;
    *) build=$1; shift ;;
  esac
done
if [ -z "$query" ] || [ -z "$make_db" ]; then
  build=$(cd "$root" && realpath -m "${build:-build}")
  cmake --build "$build" --target wordlode-query memcheck_database -j "$(nproc)" >/dev/null
  query=$build/tools/query/wordlode-query
  make_db=$build/tests/fault/memcheck_database
fi
command -v "$valgrind" >/dev/null || { echo "valgrind not found" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/wordlode-memcheck-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/data"
"$make_db" "$work/data"
# wordlode-query reads wordlode2.ini and longs from the current directory.
cp "$work/data/longs" "$work/longs"
queries=$(grep -c '' "$work/data/queries.txt")

failed=0
pass() {
  local name=$1 settings=$2
  shift 2
  rm -f "$work/wordlode2.ini"
  [ -n "$settings" ] && cp "$work/data/$settings" "$work/wordlode2.ini"
  local log="$work/$name.log" status=0
  (cd "$work" && "$valgrind" --tool=memcheck --leak-check=full \
    --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite,indirect \
    --error-exitcode=1 --track-origins=yes --log-file="$log" \
    "$query" --data "$work/data" "$@" <"$work/data/queries.txt" >"$work/$name.out") || status=$?
  local errors definite indirect
  errors=$(sed -n 's/.*ERROR SUMMARY: \([0-9,]*\) errors.*/\1/p' "$log" | tail -1)
  definite=$(sed -n 's/.*definitely lost: \([0-9,]*\) bytes.*/\1/p' "$log" | tail -1)
  indirect=$(sed -n 's/.*indirectly lost: \([0-9,]*\) bytes.*/\1/p' "$log" | tail -1)
  printf '%-8s %s: %s errors, definitely lost %s bytes, indirectly lost %s bytes, %s output lines\n' \
    "$name" "$*" "${errors:-?}" "${definite:-0}" "${indirect:-0}" "$(grep -c '' "$work/$name.out")"
  if [ "$status" -ne 0 ] || [ "${errors:-1}" != 0 ] || [ "${definite:-0}" != 0 ] ||
    [ "${indirect:-0}" != 0 ] || ! [ -s "$work/$name.out" ]; then
    failed=1
    echo "---- $name (exit status $status)"
    grep -v '^==[0-9]*== *$' "$log" | head -60
  fi
}

echo "memcheck: $queries queries per pass"
pass defaults "" --format text
pass varied varied.ini --format runs
pass sparse sparse.ini --format ansi
pass single varied.ini --format text -- "L*: lion & -horse"
exit $failed
