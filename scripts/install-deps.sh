#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need.
# Quiet and quick when everything is already there.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config lld clang-14 libfuzzer-14-dev libclang-rt-14-dev
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libbox2d-dev nlohmann-json3-dev libcurl4-openssl-dev libssl-dev libsqlite3-dev libzip-dev
  libsecret-1-dev libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libsimdjson-dev
  libpqxx-dev libsodium-dev postgresql util-linux libboost1.81-dev haproxy sslscan
  espeak-ng sox libsox-fmt-all ffmpeg libvorbis-dev librsvg2-bin imagemagick wbritish
  fonts-sil-andika fonts-noto-color-emoji xvfb xauth openssl zip unzip
  chromium sqlite3
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# Node.js runs the browser tests; a machine that has its own keeps it.
command -v node >/dev/null && command -v npm >/dev/null || missing+=(nodejs npm)
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
  $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${missing[@]}" >/dev/null
fi
# playwright-core drives Debian's Chromium in the teacher's page tests; it downloads no browser.
# axe-core checks those pages for accessibility faults.
cd "$(dirname "$0")/.."
if [ ! -f tests/teacher/node_modules/playwright-core/package.json ] ||
   [ ! -f tests/teacher/node_modules/axe-core/package.json ]; then
  echo "Installing the npm packages of the browser tests (tests/teacher)"
  (cd tests/teacher && npm ci --no-audit --no-fund --silent)
fi
