#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the default database need, when any
# of them is missing. Uses sudo when not run as root, and waits for the dpkg lock when another
# package manager holds it (scripts/apt.sh).
set -euo pipefail

packages=(
  build-essential cmake pkg-config git clang libclang-rt-14-dev
  libwxgtk3.2-dev libgtk-3-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core
  wordnet-base mythes-en-us wamerican-insane dict-gcide dict-jargon dict-foldoc dict-elements
  dict-vera
  dict-freedict-fra-eng dict-freedict-spa-eng dict-freedict-deu-eng dict-freedict-ita-eng
  dict-freedict-lat-eng
  xdg-utils valgrind time hyperfine sqlite3
  nlohmann-json3-dev libpugixml-dev libzip-dev libre2-dev libutf8proc-dev zlib1g-dev
  help2man man-db bash-completion dpkg-dev debhelper lintian desktop-file-utils appstream
  librsvg2-bin
)
if [ "${WORDLODE_DEPS_EXTRA:-}" != "" ]; then
  read -r -a extra <<<"$WORDLODE_DEPS_EXTRA"
  packages+=("${extra[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

# shellcheck source=scripts/apt.sh
source "$(dirname "$0")/apt.sh"
apt_notice "Installing: ${missing[*]}"
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
