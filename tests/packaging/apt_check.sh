#!/usr/bin/env bash
# Checks that the set-up scripts install packages so that a package manager already at work
# (a fresh desktop installing its updates) is waited for, not failed on: scripts/deps.sh, run
# with a stand-in apt-get on PATH, says before installing that it may wait, and calls apt-get
# with DPkg::Lock::Timeout and without questions; no other script calls apt-get but through
# scripts/apt.sh.
#
#   apt_check.sh SOURCE_DIR
set -euo pipefail
src=$1
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/wordlode-apt-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin"
# apt-get and sudo stand-ins: sudo runs what it is given, apt-get writes down how it was called.
cat >"$scratch/bin/apt-get" <<EOF
#!/bin/sh
echo "DEBIAN_FRONTEND=\${DEBIAN_FRONTEND:-} \$*" >>'$scratch/calls'
EOF
printf '#!/bin/sh\nexec "$@"\n' >"$scratch/bin/sudo"
chmod 755 "$scratch/bin/apt-get" "$scratch/bin/sudo"

# A package no system has, so that deps.sh finds something missing.
out=$(PATH="$scratch/bin:$PATH" WORDLODE_DEPS_EXTRA=wordlode-no-such-package \
  bash "$src/scripts/deps.sh" 2>&1) || fail "deps.sh failed: $out"
calls=$(cat "$scratch/calls" 2>/dev/null || true)
grep -q 'Installing: .*wordlode-no-such-package.*waiting up to [0-9]* minutes' <<<"$out" ||
  fail "deps.sh does not say that it may wait: $out"
[ "$(grep -c . <<<"$calls")" -eq 2 ] || fail "deps.sh: not an update and an install: $calls"
while read -r call; do
  [[ $call == "DEBIAN_FRONTEND=noninteractive -o DPkg::Lock::Timeout="[1-9]* ]] ||
    fail "apt-get called without the lock timeout or with questions: $call"
done <<<"$calls"
grep -q ' install .*wordlode-no-such-package' <<<"$calls" || fail "deps.sh installed nothing: $calls"

# Every other apt-get call of the scripts goes through apt.sh: no command line starts apt-get,
# after variable settings, sudo or "&&".
direct=$(grep -nE '(^|&&|\|\||;|\()[[:space:]]*([A-Za-z_]+=[^ ]*[[:space:]]+)*(\$?sudo[[:space:]]+)?apt-get( |$)' \
  "$src"/scripts/*.sh | grep -v '^[^:]*/apt\.sh:' || true)
[ -z "$direct" ] || fail "apt-get called directly: $direct"

if [ "$failures" -ne 0 ]; then
  echo "$failures set-up script checks failed"
  exit 1
fi
echo "set-up scripts: apt-get waits for the dpkg lock"
