#!/usr/bin/env bash
# Builds the Debian package wordlode_VERSION_ARCH.deb with dpkg-buildpackage from a clean copy
# of the source tree (the files git knows, committed or not), so that the package build neither
# sees nor disturbs the build directories of the working tree. Installs the build dependencies
# of debian/control first when any is missing (apt-get, with sudo when not run as root, waiting
# for the dpkg lock when another package manager holds it: scripts/apt.sh).
#
#   scripts/package.sh [OUTDIR]    (default: build-package; the .deb and its .buildinfo and
#                                   .changes files land there, the copy in OUTDIR/src)
#   JOBS=N overrides the parallel build (default: the number of processors);
#   DEB_BUILD_PROFILES=pkg.wordlode.tests also builds the tests and runs them in the build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build-package}")
jobs=${JOBS:-$(nproc)}

# shellcheck source=scripts/apt.sh
source "$root/scripts/apt.sh"
if ! command -v dpkg-checkbuilddeps >/dev/null || ! command -v dh >/dev/null; then
  apt_notice "Installing dpkg-dev and debhelper"
  apt_get update -qq
  apt_get install -y -qq --no-install-recommends dpkg-dev debhelper
fi
if ! (cd "$root" && dpkg-checkbuilddeps 2>/dev/null); then
  apt_notice "Installing the build dependencies of debian/control"
  apt_get update -qq
  profiles=()
  [ -z "${DEB_BUILD_PROFILES:-}" ] || profiles=(-P "${DEB_BUILD_PROFILES// /,}")
  (cd "$root" && apt_get build-dep -y -qq --no-install-recommends "${profiles[@]}" ./)
fi

version=$(cd "$root" && dpkg-parsechangelog -SVersion)
src=$out/src/wordlode-$version
rm -rf "$out/src"
mkdir -p "$src"
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$root" && git ls-files -z --cached --others --exclude-standard |
    tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$src"
else
  tar -C "$root" --exclude='./build*' --exclude=./stage --exclude=./.cache -cf - . |
    tar -xf - -C "$src"
fi

arch=$(dpkg-architecture -qDEB_HOST_ARCH)
rm -f "$out/src/"*.deb "$out/src/"*.ddeb
(cd "$src" && dpkg-buildpackage -us -uc -b -j"$jobs")
deb=wordlode_${version}_${arch}.deb
for f in "$out/src/"wordlode*_"${version}"_*; do mv -f "$f" "$out/"; done
echo "Built $out/$deb"
