#!/usr/bin/env bash
# Checks the man page of each PROGRAM (MANDIR/NAME.1 or NAME.1.gz): it renders without a
# warning from man (lintian's check), holds the sections a user looks for (synopsis, options,
# files, exit status, examples; the query syntax and the listing's columns for the two programs
# that list), names the files the programs read, and lists every option of the program's --help.
#
#   man_check.sh MANDIR PROGRAM...
# Exits 77 (skipped) when man is not installed.
set -euo pipefail
mandir=$1
shift
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
command -v man >/dev/null || { echo "man is not installed (man-db): skipped"; exit 77; }

for program in "$@"; do
  name=$(basename "$program")
  page=$mandir/$name.1
  [ -f "$page" ] || page=$page.gz
  if ! [ -f "$page" ]; then
    fail "$name: no page $mandir/$name.1"
    continue
  fi
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) || fail "$name: man failed"
  [ -z "$warnings" ] || fail "$name: man warns: $warnings"
  # One line per paragraph, so that nothing is hyphenated or broken between the words sought.
  text=$(LC_ALL=C.UTF-8 MANWIDTH=1000 man -l "$page" 2>/dev/null)

  # Sections, not subsections of another (man indents those), also those the program's help
  # heads "Exit status:" and the like.
  required=(NAME SYNOPSIS DESCRIPTION FILES "EXIT STATUS" EXAMPLES "SEE ALSO")
  files=(longs netdata share/wordlode)
  required+=(OPTIONS)
  case $name in
    wordlode | wordlode-query) required+=("QUERY SYNTAX" "THE LISTING|COLUMNS") files+=(wordlode2.ini) ;;
  esac
  for heading in "${required[@]}"; do
    grep -qiE "^($heading)\$" <<<"$text" || fail "$name: no section $heading"
  done
  for file in "${files[@]}"; do
    grep -qF "$file" <<<"$text" || fail "$name: $file not named"
  done
  for option in $("$program" --help | grep -E '^[[:space:]]+-' | grep -oE -- '--[a-z][a-z-]*' |
    sort -u); do
    grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)" <<<"$text" || fail "$name: $option missing"
  done
  version=$("$program" --version | grep -oE '[0-9]+\.[0-9]+\.[0-9]+' | head -n 1)
  grep -qF "$version" <<<"$text" || fail "$name: version $version missing"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures man page checks failed"
  exit 1
fi
echo "man pages: all checks passed ($*)"
