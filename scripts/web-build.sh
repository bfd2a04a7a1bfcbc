#!/usr/bin/env bash
# Builds the game for the browser into WEB (default build-web): the page, its service worker,
# manifest and icons, content-hashed and precompressed velto.js, velto.wasm and velto.data (the
# app's resources), and a copy of the asset host folder to serve beside it.
#   scripts/web-build.sh DESKTOP_BUILD WEB JOBS
# The desktop build must be made first: the resources and the bundle come from its tools.
set -euo pipefail
cd "$(dirname "$0")/.."
DESKTOP=$(realpath "${1:-build}")
WEB=$(realpath -m "${2:-build-web}")
JOBS=${3:-2}
[ -d "$DESKTOP/resources" ] && [ -d "$DESKTOP/assethost" ] || {
  echo "web-build: $DESKTOP has no resources or asset host folder; run make build first" >&2
  exit 1
}
JOBS=$JOBS scripts/web-deps.sh "$WEB/deps"
PREFIX=$WEB/deps/prefix
export EM_PKG_CONFIG_PATH=$PREFIX/lib/pkgconfig
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
if [ ! -f "$WEB/cmake/build.ninja" ]; then
  emcmake cmake -S . -B "$WEB/cmake" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release -DVELTO_BENCH=OFF \
    -DVELTO_WERROR="${VELTO_WERROR:-OFF}" \
    -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="/usr/bin/node;--no-experimental-fetch" \
    -DVELTO_WEB_RESOURCES="$DESKTOP/resources" >"$WEB/cmake-configure.log" 2>&1 || {
    tail -n 30 "$WEB/cmake-configure.log" >&2
    rm -f "$WEB/cmake/build.ninja"
    exit 1
  }
fi
cmake --build "$WEB/cmake" -j "$JOBS" --target velto
out=$WEB/cmake/app/velto
cp "$out/velto.js" "$out/velto.wasm" "$out/velto.data" "$WEB/"
cp web/velto-page.js web/manifest.webmanifest "$WEB/"
for size in 192 512; do
  rsvg-convert -w $size -h $size web/icon.svg -o "$WEB/icon-$size.png"
done
node web/pack.mjs "$WEB"
rm -rf "$WEB/assethost"
cp -a "$DESKTOP/assethost" "$WEB/assethost"
echo "web-build: $WEB ready (velto.wasm $(du -k "$WEB/velto.wasm" | cut -f1) KB," \
  "velto.js $(du -k "$WEB/velto.js" | cut -f1) KB, velto.data $(du -k "$WEB/velto.data" | cut -f1) KB)"
