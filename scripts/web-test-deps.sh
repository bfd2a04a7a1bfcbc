#!/usr/bin/env bash
# What the browser tests need: Debian's Chromium and playwright-core from npm (which downloads no
# browser; the tests point it at /usr/bin/chromium). Quiet and quick when both are there.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! dpkg-query -W -f='${Status}' chromium 2>/dev/null | grep -q "install ok installed"; then
  echo "Installing missing packages: chromium"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq chromium >/dev/null
fi
if [ ! -f web/node_modules/playwright-core/package.json ]; then
  (cd web && npm ci --no-audit --no-fund --silent)
fi
