#!/usr/bin/env bash
# What the browser tests need: Debian's Chromium, sqlite3 (the classroom test reads the service's
# database) and playwright-core from npm (which downloads no browser; the tests point it at
# /usr/bin/chromium). Quiet and quick when all are there.
set -euo pipefail
cd "$(dirname "$0")/.."
missing=()
for p in chromium sqlite3; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
command -v node >/dev/null && command -v npm >/dev/null || missing+=(nodejs npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${missing[@]}" >/dev/null
fi
if [ ! -f web/node_modules/playwright-core/package.json ]; then
  (cd web && npm ci --no-audit --no-fund --silent)
fi
