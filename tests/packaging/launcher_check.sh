#!/usr/bin/env bash
# Checks the menu entry's launcher with a stand-in for the window program, in a scratch tree
# whose paths hold spaces and quotes: it makes $XDG_CONFIG_HOME/wordlode (~/.config/wordlode when
# the variable is unset, empty or relative) and starts the program there with the arguments
# unchanged and its exit status passed on; it copies a ~/wordlode2.ini there once, while the
# directory holds none, and never replaces one; where the directory cannot be made, the program
# still starts, in the directory the launcher was started in.
#
#   launcher_check.sh LAUNCHER TO_BIN
# TO_BIN: the program's directory relative to the launcher's, as installed (../../bin).
set -euo pipefail
launcher=$1 to_bin=$2
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/wordlode-launcher-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
root="$scratch/in it's place"
mkdir -p "$root/libexec/wordlode"
cp "$launcher" "$root/libexec/wordlode/wordlode-launcher"
chmod 755 "$root/libexec/wordlode/wordlode-launcher"
bin="$root/libexec/wordlode/$to_bin"
mkdir -p "$bin"
# The stand-in writes where it ran, what it got, and what wordlode2.ini held there.
record="$scratch/record"
cat >"$bin/wordlode" <<EOF
#!/bin/sh
{ pwd; printf '[%s]' "\$@"; echo; cat wordlode2.ini 2>/dev/null; } >'$record'
exit 7
EOF
chmod 755 "$bin/wordlode"

# Runs the launcher from DIR with HOME and XDG_CONFIG_HOME (the word "unset" for none), and
# the arguments after them; sets $status and $ran (the stand-in's record).
launch() {
  local dir=$1 home=$2 xdg=$3
  shift 3
  rm -f "$record"
  status=0
  if [ "$xdg" = unset ]; then
    (cd "$dir" && env -u XDG_CONFIG_HOME HOME="$home" "$root/libexec/wordlode/wordlode-launcher" "$@") ||
      status=$?
  else
    (cd "$dir" && HOME="$home" XDG_CONFIG_HOME="$xdg" "$root/libexec/wordlode/wordlode-launcher" "$@") ||
      status=$?
  fi
  ran=$(cat "$record" 2>/dev/null || echo "(the program did not run)")
}

expect_ran() {  # what: the record expected
  local what=$1 expected=$2
  [ "$ran" = "$expected" ] || fail "$what: the program recorded
$ran
instead of
$expected"
}

home="$scratch/home of \"someone\""
start="$scratch/started here"
mkdir -p "$home" "$start"

# First start: ~/.config/wordlode is made; no settings anywhere yet.
launch "$start" "$home" unset "two words" '$HOME' ''
[ "$status" -eq 7 ] || fail "first start: exit status $status, not the program's 7"
[ -d "$home/.config/wordlode" ] || fail "first start: no $home/.config/wordlode"
expect_ran "first start" "$home/.config/wordlode
[two words][\$HOME][]"

# An old ~/wordlode2.ini is copied once the new one is missing; the old one stays.
rm -rf "$home/.config"
printf 'old settings' >"$home/wordlode2.ini"
launch "$start" "$home" "" --x
expect_ran "copy" "$home/.config/wordlode
[--x]
old settings"
[ "$(cat "$home/wordlode2.ini")" = "old settings" ] || fail "copy: ~/wordlode2.ini changed"
ls "$home/.config/wordlode" | grep -qv '^wordlode2\.ini$' &&
  fail "copy: a leftover beside the settings: $(ls "$home/.config/wordlode")"

# Never over a settings file already there, nor over a link of that name.
printf 'newer settings' >"$home/.config/wordlode/wordlode2.ini"
printf 'changed old settings' >"$home/wordlode2.ini"
launch "$start" "$home" unset
expect_ran "no overwrite" "$home/.config/wordlode
[]
newer settings"
rm "$home/.config/wordlode/wordlode2.ini"
ln -s "$scratch/nowhere" "$home/.config/wordlode/wordlode2.ini"
launch "$start" "$home" unset
[ -L "$home/.config/wordlode/wordlode2.ini" ] || fail "a dangling link was replaced"
[ ! -e "$scratch/nowhere" ] || fail "the copy went through a dangling link"

# An absolute XDG_CONFIG_HOME is used; a relative one is not.
xdg="$scratch/config 'x'"
launch "$start" "$home" "$xdg"
expect_ran "XDG_CONFIG_HOME" "$xdg/wordlode
[]
changed old settings"
launch "$start" "$home" "relative/dir"
[ ! -e "$start/relative" ] || fail "a relative XDG_CONFIG_HOME was used"
expect_ran "relative XDG_CONFIG_HOME" "$home/.config/wordlode
[]"

# A settings directory that cannot be made: the program starts where the launcher did.
printf 'a file' >"$scratch/file"
launch "$start" "$home" "$scratch/file/below"
[ "$status" -eq 7 ] || fail "unmakeable directory: exit status $status"
expect_ran "unmakeable directory" "$start
[]"

if [ "$failures" -ne 0 ]; then
  echo "$failures launcher checks failed"
  exit 1
fi
echo "launcher: all checks passed"
