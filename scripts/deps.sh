#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the default database need, when any
# of them is missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git clang libclang-rt-14-dev
  libwxgtk3.2-dev libgtk-3-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core
  wordnet-base mythes-en-us wamerican-insane dict-gcide dict-jargon dict-foldoc dict-elements
  dict-freedict-fra-eng dict-freedict-spa-eng dict-freedict-deu-eng dict-freedict-ita-eng
  dict-freedict-lat-eng
  xdg-utils valgrind time hyperfine sqlite3
  nlohmann-json3-dev libpugixml-dev libzip-dev zlib1g-dev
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

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
