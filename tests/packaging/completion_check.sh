#!/usr/bin/env bash
# Checks the bash completions against the programs they complete, so that an option or value
# added to a program's --help, or a completion that offers what the program refuses, fails here:
# every option of --help is offered; every value offered for --format, --color, --since, --sort
# and --columns is accepted and at least one is offered; --data and -o offer directories only;
# every publisher name offered for --publisher is accepted by the builder; inputs, and the
# files of wordlode-query --check, complete as files.
#
#   completion_check.sh COMPLETIONS_DIR WORDLODE_QUERY WORDLODE_BUILD   (the two programs)
# Exits 77 (skipped) when bash-completion is not installed.
set -euo pipefail
completions=$(realpath "$1")
query=$(realpath "$2")
builder=$(realpath "$3")
framework=/usr/share/bash-completion/bash_completion
if ! [ -r "$framework" ]; then
  echo "bash-completion is not installed: skipped"
  exit 77
fi
unset WX_WORDLODE_DATA_DIR
work=$(mktemp -d "${TMPDIR:-/tmp}/wordlode-completion-XXXXXX")
trap 'rm -rf "$work"' EXIT
# The completions run the programs by the names they complete.
mkdir "$work/bin"
ln -s "$query" "$work/bin/wordlode-query"
ln -s "$builder" "$work/bin/wordlode-build"
export PATH="$work/bin:$PATH"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# offered PROGRAM WORD...: what the completion of PROGRAM offers for the last WORD of the
# command line "PROGRAM WORD...", one per line, run in $work/cwd.
offered() {
  local program=$1
  shift
  (cd "$work/cwd" && bash -c '
    source "$1"
    compopt() { :; }   # readline options: only inside a real completion
    source "$2"
    shift 2
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    function=$(complete -p "$1" | sed -n "s/.* -F \([^ ]*\) .*/\1/p")
    "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}"
  ' bash "$framework" "$completions/$program" "$program" "$@")
}

# The long options that PROGRAM's --help lists on its option lines.
help_options() {
  "$1" --help | grep -E '^[[:space:]]+-' | grep -oE -- '--[a-z][a-z-]*' | sort -u
}

mkdir -p "$work/cwd/dbdir" "$work/cwd/inputs"
touch "$work/cwd/dbfile" "$work/cwd/input.tsv"
printf 'answer\tclue\tpublisher\tdate\nMANED\tHaving a mane\tNYT\t2021-03-01\n' \
  >"$work/clues.tsv"
wordlode-build -q -o "$work/db" "$work/clues.tsv" >/dev/null

check_options() {
  local program=$1 option
  local offers
  offers=$(offered "$program" -- | sed "s/=$//" | sort -u)
  [ -n "$offers" ] || fail "$program: no option offered for --"
  for option in $(help_options "$program"); do
    grep -qxF -- "$option" <<<"$offers" || fail "$program: --help lists $option, not offered"
  done
}

check_options wordlode-query
check_options wordlode-build

# Option values: what is offered is accepted, and something is offered.
for option in --format --color --since --sort --columns; do
  wordlode-query --help | grep -qE -- "$option\b" || continue
  values=$(offered wordlode-query "$option" '')
  [ -n "$values" ] || fail "wordlode-query $option: no value offered"
  for value in $values; do
    wordlode-query --data "$work/db" "$option=$value" MANED >/dev/null 2>&1 ||
      fail "wordlode-query $option $value: offered but refused"
  done
  # The check above would catch a wrong value: the program refuses one.
  if wordlode-query --data "$work/db" "$option=no-such-value" MANED >/dev/null 2>&1; then
    fail "wordlode-query $option no-such-value: accepted"
  fi
done
[ "$(offered wordlode-query --format=t)" = text ] || fail "wordlode-query --format=t: not text"
if wordlode-query --help | grep -qE -- '--sort\b'; then
  [ "$(offered wordlode-query --sort recency,fr)" = recency,frequency ] ||
    fail "wordlode-query --sort recency,fr: offers $(offered wordlode-query --sort recency,fr)"
fi

[ "$(offered wordlode-query --data db)" = dbdir ] ||
  fail "wordlode-query --data db: offers $(offered wordlode-query --data db | tr '\n' ' ')"
# The open-data sources after "--open-data=", each of the list.
if wordlode-build --help | grep -qF -- '--open-data[=SOURCES]'; then
  [ "$(offered wordlode-build --open-data=wordnet,th)" = wordnet,thesaurus ] ||
    fail "--open-data=wordnet,th: offers $(offered wordlode-build --open-data=wordnet,th)"
  for source in $(offered wordlode-build --open-data=); do
    wordlode-build --open-data="$source" --help >/dev/null 2>&1 ||
      fail "--open-data=$source: offered but refused"
  done
fi
[ "$(offered wordlode-build -o db)" = dbdir ] ||
  fail "wordlode-build -o db: offers $(offered wordlode-build -o db | tr '\n' ' ')"
[ "$(offered wordlode-build --output db)" = dbdir ] || fail "wordlode-build --output db"
inputs=$(offered wordlode-build -q in | sort | tr '\n' ' ')
[ "$inputs" = "input.tsv inputs " ] || fail "wordlode-build in: offers $inputs"
# The files of a check, before and after the option; a query completes as nothing.
if wordlode-query --help | grep -qE -- '--check\b'; then
  inputs=$(offered wordlode-query --check in | sort | tr '\n' ' ')
  [ "$inputs" = "input.tsv inputs " ] || fail "wordlode-query --check in: offers $inputs"
  inputs=$(offered wordlode-query input.tsv --check --since 2010 in | sort | tr '\n' ' ')
  [ "$inputs" = "input.tsv inputs " ] || fail "wordlode-query ... --check ... in: offers $inputs"
  [ -z "$(offered wordlode-query in)" ] || fail "wordlode-query in: offers files for a query"
fi

# Publisher names: a prefix in any case, also after an opening quote; each name accepted.
names=$(offered wordlode-build --publisher 'ny t' | sort | tr '\n' '|')
[ "$names" = "NY Times|NY Times (pre-Vandel)|" ] || fail "--publisher 'ny t': offers $names"
[ "$(offered wordlode-build --publisher '"Scr' | sort)" = "$(printf "Scr\nScrawlin'")" ] ||
  fail "--publisher '\"Scr': offers $(offered wordlode-build --publisher '"Scr' | tr '\n' '|')"
if wordlode-build --help | grep -qE -- '--publisher\b'; then
  # One build per name, all at once (each commit waits for the disk).
  n=0
  while IFS= read -r name; do
    n=$((n + 1))
    (wordlode-build -q --publisher "$name" -o "$work/pub$n" "$work/clues.tsv" >/dev/null 2>&1 ||
      printf '%s\n' "$name" >>"$work/refused") &
  done < <(offered wordlode-build --publisher '')
  wait
  [ "$n" -gt 0 ] || fail "wordlode-build --publisher: no name offered"
  if [ -s "$work/refused" ]; then
    fail "wordlode-build --publisher: offered but refused: $(tr '\n' '|' <"$work/refused")"
  fi
else
  echo "wordlode-build has no --publisher yet: publisher names not checked against it"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures completion checks failed"
  exit 1
fi
echo "completions: all checks passed"
