#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh) and checks it: lintian finds no error; every
# file the package must hold is in it; from the package unpacked into a temporary directory the
# three programs give their versions, wordlode-query answers from the packaged default database,
# the window opens on it under Xvfb, the menu entry's launcher starts the program in its settings
# directory, the man pages render, the completions, desktop entry and metainfo pass their checks
# (tests/packaging). Run as
# root where wordlode is not installed yet, it also installs the package with apt-get, runs
# /usr/bin/wordlode-query and removes the package again. Prints how long the build and the
# checks took.
#
#   scripts/package-test.sh [OUTDIR]     (default: build-package)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build-package}")
checks=$root/tests/packaging
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

start=$(date +%s)
mkdir -p "$out"
bash "$root/scripts/package.sh" "$out" >"$out/build.log" 2>&1 || {
  tail -40 "$out/build.log"
  echo "package build failed; the whole log is $out/build.log"
  exit 1
}
built=$(date +%s)

version=$(cd "$root" && dpkg-parsechangelog -SVersion)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
deb=$out/wordlode_${version}_${arch}.deb
[ -f "$deb" ] || { echo "no $deb"; exit 1; }
echo "== $deb ($(du -k "$deb" | cut -f1) kB), built in $((built - start)) s"
project=$(sed -n 's/^project(wordlode VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ "$version" = "$project" ] ||
  fail "debian/changelog says $version, CMakeLists.txt's project() $project"

echo "== lintian"
lintian --fail-on error --display-info "$deb" || fail "lintian reports errors"

echo "== contents"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$'
contents=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
for file in /usr/bin/wordlode /usr/bin/wordlode-query /usr/bin/wordlode-build \
  /usr/share/wordlode/clueptrs /usr/share/wordlode/cluedata /usr/share/wordlode/longs \
  /usr/share/wordlode/LICENSE-data /usr/share/applications/wordlode.desktop \
  /usr/libexec/wordlode/wordlode-launcher \
  /usr/share/icons/hicolor/48x48/apps/wordlode.png \
  /usr/share/icons/hicolor/scalable/apps/wordlode.svg \
  /usr/share/metainfo/org.wordlode.wordlode.metainfo.xml \
  /usr/share/man/man1/wordlode.1.gz /usr/share/man/man1/wordlode-query.1.gz \
  /usr/share/man/man1/wordlode-build.1.gz \
  /usr/share/bash-completion/completions/wordlode-query \
  /usr/share/bash-completion/completions/wordlode-build \
  /usr/share/doc/wordlode/copyright /usr/share/doc/wordlode/changelog.gz; do
  grep -qxF "$file" <<<"$contents" || fail "the package lacks $file"
done
dpkg-deb -f "$deb" Depends | grep -q 'libwxgtk3.2' || fail "Depends lacks the window toolkit"

work=$(mktemp -d "${TMPDIR:-/tmp}/wordlode-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/pkg"
bin=$work/pkg/usr/bin
share=$work/pkg/usr/share
unset WX_WORDLODE_DATA_DIR

echo "== the unpacked programs"
for program in wordlode wordlode-query wordlode-build; do
  # No display: --version must not need the window toolkit.
  v=$(env -u DISPLAY -u WAYLAND_DISPLAY "$bin/$program" --version) || fail "$program --version"
  echo "$program --version: $v"
  grep -qF "$version" <<<"$v" || fail "$program --version does not say $version"
done
grep -q 'WordNet' "$share/wordlode/LICENSE-data" || fail "LICENSE-data lacks the WordNet licence"
grep -q 'Kevin Atkinson' "$share/wordlode/LICENSE-data" ||
  fail "LICENSE-data lacks the thesaurus licence"
for data in GCIDE FOLDOC FreeDict 'Jargon File' 'Elements database' 'SCOWL word list'; do
  grep -q "^==== $data (" "$share/wordlode/LICENSE-data" || fail "LICENSE-data lacks $data's licence"
done
tr '\n' ' ' <"$share/wordlode/LICENSE-data" | grep -q 'is under copyleft licences' ||
  fail "LICENSE-data does not name the copyleft data"
# From an empty directory (no settings file, no longs) and without --data: the database next to
# the program's bin directory, the packaged one.
mkdir "$work/cwd"
answer=$(cd "$work/cwd" && "$bin/wordlode-query" --format text 'mane?') ||
  fail "wordlode-query 'mane?' failed"
grep -q '^MANES ' <<<"$answer" || fail "wordlode-query 'mane?' lists no MANES: $answer"
echo "wordlode-query 'mane?': $(grep -c '^[A-Z]' <<<"$answer") entries"
# Everyday fill that plain dictionary headwords lack: a plural, a name part, a foreign word.
for word in ERAS EDNA ETRE; do
  answer=$(cd "$work/cwd" && "$bin/wordlode-query" --format text "$word") ||
    fail "wordlode-query $word failed"
  grep -q "^$word " <<<"$answer" || fail "wordlode-query lists no clue for $word: $answer"
done

# The window on the packaged database: still open after five seconds under Xvfb (timeout's
# status 124), where a database it cannot find would end it at once with status 1.
if command -v xvfb-run >/dev/null; then
  status=0
  (cd "$work/cwd" && xvfb-run -a timeout 5 "$bin/wordlode" >"$work/window.log" 2>&1) || status=$?
  if [ "$status" -eq 124 ]; then
    echo "wordlode: the window stayed open on the packaged database"
  else
    fail "wordlode ended with status $status: $(cat "$work/window.log")"
  fi
fi

# The menu entry starts the packaged launcher, which must start the program in /usr/bin (the
# check puts a stand-in where the launcher looks).
launcher=$(sed -n 's/^Exec=//p' "$share/applications/wordlode.desktop")
if [ -x "$work/pkg$launcher" ]; then
  bash "$checks/launcher_check.sh" "$work/pkg$launcher" \
    "$(realpath -m --relative-to="$(dirname "$launcher")" /usr/bin)" || fail "launcher"
  # And with the real program: the window stays open, its settings file in ~/.config/wordlode.
  if command -v xvfb-run >/dev/null; then
    mkdir "$work/home"
    status=0
    (cd "$work/cwd" && HOME="$work/home" XDG_CONFIG_HOME='' xvfb-run -a timeout 5 \
      "$work/pkg$launcher" >"$work/launcher.log" 2>&1) || status=$?
    if [ "$status" -eq 124 ] && [ -f "$work/home/.config/wordlode/wordlode2.ini" ]; then
      echo "launcher: the window stayed open with its settings in ~/.config/wordlode"
    else
      fail "launcher: status $status, $(ls -A "$work/home/.config/wordlode" 2>&1): \
$(cat "$work/launcher.log")"
    fi
  fi
else
  fail "the menu entry's Exec=$launcher is no program of the package"
fi

bash "$checks/man_check.sh" "$share/man/man1" "$bin/wordlode" "$bin/wordlode-query" \
  "$bin/wordlode-build" || fail "man pages"
bash "$checks/completion_check.sh" "$share/bash-completion/completions" "$bin/wordlode-query" \
  "$bin/wordlode-build" || fail "completions"
bash "$checks/desktop_check.sh" "$share/applications/wordlode.desktop" \
  "$share/metainfo/org.wordlode.wordlode.metainfo.xml" \
  "$share/icons/hicolor/48x48/apps/wordlode.png" \
  "$share/icons/hicolor/scalable/apps/wordlode.svg" || fail "desktop files"

echo "== installing"
if [ "$(id -u)" -ne 0 ]; then
  echo "not root: the package is not installed"
elif dpkg-query -W -f='${Status}' wordlode 2>/dev/null | grep -q 'install ok installed'; then
  echo "wordlode is installed already: left as it is, not installed again"
else
  # shellcheck source=scripts/apt.sh
  source "$root/scripts/apt.sh"
  apt_notice "Installing $deb"
  if apt_get install -y -qq --no-install-recommends "$deb" >"$work/install.log" 2>&1; then
    installed=$(cd "$work/cwd" && /usr/bin/wordlode-query 'mane?') ||
      fail "/usr/bin/wordlode-query 'mane?' failed"
    grep -q '^MANES ' <<<"$installed" || fail "installed wordlode-query lists no MANES"
    [ "$(man -w wordlode-query)" = /usr/share/man/man1/wordlode-query.1.gz ] ||
      fail "man wordlode-query does not find the installed page"
    echo "installed: /usr/bin/wordlode-query 'mane?' lists $(grep -c '^[A-Z]' <<<"$installed") entries"
    apt_get remove -y -qq wordlode >>"$work/install.log" 2>&1 ||
      fail "apt-get remove wordlode"
    ! [ -e /usr/bin/wordlode-query ] || fail "/usr/bin/wordlode-query is left after removal"
    echo "removed again"
  else
    cat "$work/install.log"
    fail "apt-get install $deb"
  fi
fi

end=$(date +%s)
echo "== package build $((built - start)) s, checks $((end - built)) s, together $((end - start)) s"
if [ "$failures" -ne 0 ]; then
  echo "$failures package checks failed"
  exit 1
fi
echo "package: all checks passed"
