#!/usr/bin/env bash
# Builds the libraries the browser build links, with Debian's emscripten, from Debian's own source packages.
#
#   scripts/web-deps.sh [FOLDER]      (default build-web/deps)
#
# emscripten's ports would download from elsewhere, so every library comes from `apt-get source` of the suite
# this machine runs (a deb-src entry is added beside the existing binary one) and nothing else is fetched.
# Built, all static, into FOLDER/prefix:
#   zlib, libpng1.6, freetype (with zlib only), libogg, libvorbis, libsdl2, libsdl2-image (PNG only),
#   libsdl2-ttf (FreeType, no HarfBuzz), libsdl2-mixer (Ogg Vorbis and WAV), box2d, sqlite3 (amalgamation),
#   openssl (libcrypto only, for HMAC and random bytes), libzip (no crypto, no extra codecs), nlohmann-json3.
# Each library leaves a stamp; a second run rebuilds only what is missing, so CI pays once per build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
ONE=""
if [ "${1:-}" = --one ]; then
  ONE=$2
  shift 2
fi
OUT=$(realpath -m "${1:-build-web/deps}")
JOBS=${JOBS:-2}
PREFIX=$OUT/prefix
SRC=$OUT/src
BLD=$OUT/build
LOGS=$OUT/logs
STAMPS=$PREFIX/.stamps
mkdir -p "$PREFIX/lib/pkgconfig" "$PREFIX/include" "$SRC" "$BLD" "$LOGS" "$STAMPS"

ALL=(zlib libpng freetype ogg vorbis sdl2 sdl2_image sdl2_ttf sdl2_mixer box2d sqlite3 openssl libzip json)
all_done() {
  for n in "${ALL[@]}"; do [ -f "$STAMPS/$n" ] || return 1; done
}
if [ -z "$ONE" ] && all_done; then
  exit 0
fi

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
apt_install() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${missing[@]}" >/dev/null
}
# emscripten to cross-compile, dpkg-dev to unpack source packages, tcl to make the SQLite amalgamation.
[ -z "$ONE" ] && apt_install emscripten dpkg-dev tcl cmake ninja-build pkg-config make perl

# The source entry mirrors the first Debian binary entry: same address, same (main) suite, component main.
. /etc/os-release
SUITE=${VERSION_CODENAME:?}
SRC_LIST=/etc/apt/sources.list.d/velto-web-src.list
if [ -z "$ONE" ] && ! grep -rqs "^deb-src .* $SUITE main\|^Types: deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
  MIRROR=$(grep -rhs '^URIs:.*debian/\?$' /etc/apt/sources.list.d/*.sources | head -1 | awk '{print $2}')
  KEYRING=$(grep -rhs '^Signed-By:' /etc/apt/sources.list.d/*.sources | head -1 | awk '{print $2}')
  if [ -z "$MIRROR" ]; then
    line=$(grep -hs "^deb .* $SUITE main" /etc/apt/sources.list | head -1)
    MIRROR=$(echo "$line" | sed 's/\[[^]]*\]//' | awk '{print $2}')
    KEYRING=$(echo "$line" | sed -n 's/.*signed-by=\([^] ]*\).*/\1/p')
  fi
  [ -n "$MIRROR" ] || { echo "web-deps: no Debian mirror found in the apt sources" >&2; exit 1; }
  # The same key as the binary entry: apt refuses one address with two different keys.
  OPTS=""
  [ -n "$KEYRING" ] && OPTS="[signed-by=$KEYRING] "
  echo "Adding the source entry: deb-src $OPTS$MIRROR $SUITE main"
  echo "deb-src $OPTS$MIRROR $SUITE main" | $SUDO tee "$SRC_LIST" >/dev/null
  if ! $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq; then
    $SUDO rm -f "$SRC_LIST"
    echo "web-deps: apt refused the source entry; it was removed again" >&2
    exit 1
  fi
fi

# fetch NAME: unpacks Debian's source package NAME once into $SRC/NAME and prints nothing.
fetch() {
  local name=$1
  [ -d "$SRC/$name" ] && return 0
  local tmp=$SRC/.get-$name
  rm -rf "$tmp" && mkdir -p "$tmp"
  (cd "$tmp" && apt-get source -qq "$name" >/dev/null 2>&1) || {
    echo "web-deps: apt-get source $name failed" >&2
    return 1
  }
  local dir
  dir=$(find "$tmp" -mindepth 1 -maxdepth 1 -type d | head -1)
  mv "$dir" "$SRC/$name"
  rm -rf "$tmp"
}

export EM_PKG_CONFIG_PATH=$PREFIX/lib/pkgconfig
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
EMU="/usr/bin/node;--no-experimental-fetch"
[ "$(node --version | cut -c2- | cut -d. -f1)" -lt 18 ] && EMU="/usr/bin/node"
OPT="-O2"

# cmake_lib NAME SRCDIR ARGS...: configure, build and install one CMake project into the prefix.
cmake_lib() {
  local name=$1 src=$2
  shift 2
  emcmake cmake -S "$src" -B "$BLD/$name" -G Ninja -Wno-dev \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$OPT" -DCMAKE_CXX_FLAGS="$OPT" \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$EMU" "$@"
  cmake --build "$BLD/$name" -j "$JOBS"
  cmake --install "$BLD/$name"
}

# write_pc NAME VERSION LIBS [REQUIRES]: a pkg-config file for a library whose static install leaves
# none; one that requires sdl2 also finds SDL's headers where SDL's own file says they are.
write_pc() {
  local cflags="-I\${includedir}"
  [ "${4:-}" = sdl2 ] && cflags="$cflags -I\${includedir}/SDL2"
  cat >"$PREFIX/lib/pkgconfig/$1.pc" <<EOF
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: $1
Description: $1 for the browser build
Version: $2
Requires: ${4:-}
Libs: -L\${libdir} $3
Cflags: $cflags
EOF
}

build_zlib() {
  fetch zlib
  # Debian's CMake file wants a folder the dfsg source drops; the library is a handful of C files.
  local b=$BLD/zlib && mkdir -p "$b"
  local objs=()
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
    emcc $OPT -c "$SRC/zlib/$f.c" -o "$b/$f.o" -DHAVE_UNISTD_H -DHAVE_STDARG_H
    objs+=("$b/$f.o")
  done
  rm -f "$PREFIX/lib/libz.a"
  emar rcs "$PREFIX/lib/libz.a" "${objs[@]}"
  cp "$SRC/zlib/zlib.h" "$SRC/zlib/zconf.h" "$PREFIX/include/"
  write_pc zlib "$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$SRC/zlib/zlib.h")" "-lz"
}

build_libpng() {
  fetch libpng1.6
  cmake_lib libpng "$SRC/libpng1.6" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -Dld-version-script=OFF \
    -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include"
}

build_freetype() {
  fetch freetype
  local src=$SRC/freetype
  [ -f "$src/CMakeLists.txt" ] || src=$(dirname "$(find "$SRC/freetype" -maxdepth 2 -name CMakeLists.txt | head -1)")
  cmake_lib freetype "$src" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include"
}

build_ogg() {
  fetch libogg
  cmake_lib ogg "$SRC/libogg" -DINSTALL_DOCS=OFF
}

build_vorbis() {
  fetch libvorbis
  cmake_lib vorbis "$SRC/libvorbis" -DOGG_INCLUDE_DIR="$PREFIX/include" -DOGG_LIBRARY="$PREFIX/lib/libogg.a"
}

build_sdl2() {
  fetch libsdl2
  cmake_lib sdl2 "$SRC/libsdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}

build_sdl2_image() {
  fetch libsdl2-image
  cmake_lib sdl2_image "$SRC/libsdl2-image" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_AVIF=OFF \
    -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DPNG_LIBRARY="$PREFIX/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$PREFIX/include" \
    -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include"
  write_pc SDL2_image "$(cd "$SRC/libsdl2-image" && dpkg-parsechangelog -SVersion)" "-lSDL2_image -lpng16 -lz" "sdl2"
}

build_sdl2_ttf() {
  fetch libsdl2-ttf
  cmake_lib sdl2_ttf "$SRC/libsdl2-ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
    -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$PREFIX/include/freetype2"
  write_pc SDL2_ttf "$(cd "$SRC/libsdl2-ttf" && dpkg-parsechangelog -SVersion)" "-lSDL2_ttf -lfreetype -lz" "sdl2"
}

build_sdl2_mixer() {
  fetch libsdl2-mixer
  # Vorbis is linked in: a shared vorbisfile would be looked for at run time, which a page cannot do.
  cmake_lib sdl2_mixer "$SRC/libsdl2-mixer" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VORBIS=VORBISFILE -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF -DSDL2MIXER_GME=OFF -DSDL2MIXER_WAVPACK=OFF
  write_pc SDL2_mixer "$(cd "$SRC/libsdl2-mixer" && dpkg-parsechangelog -SVersion)" \
    "-lSDL2_mixer -lvorbisfile -lvorbis -logg" "sdl2"
}

build_box2d() {
  fetch box2d
  cmake_lib box2d "$SRC/box2d" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
}

build_sqlite3() {
  fetch sqlite3
  # The amalgamation is generated on the host (a tcl script), then compiled as one C file for the browser.
  local b=$BLD/sqlite3 && mkdir -p "$b"
  if [ ! -f "$b/sqlite3.c" ]; then
    (cd "$b" && "$SRC/sqlite3/configure" --disable-tcl >/dev/null && make -j "$JOBS" sqlite3.c >/dev/null)
  fi
  emcc $OPT -c "$b/sqlite3.c" -o "$b/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION
  rm -f "$PREFIX/lib/libsqlite3.a"
  emar rcs "$PREFIX/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$PREFIX/include/"
  [ -f "$b/sqlite3ext.h" ] && cp "$b/sqlite3ext.h" "$PREFIX/include/"
  write_pc sqlite3 "$(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' "$b/sqlite3.h")" "-lsqlite3"
}

build_openssl() {
  fetch openssl
  # Only libcrypto is needed (HMAC-SHA256 and random bytes): no threads, sockets, engines or assembly.
  local b=$BLD/openssl
  rm -rf "$b" && cp -a "$SRC/openssl" "$b"
  (cd "$b" && CC=emcc AR=emar RANLIB=emranlib ./Configure linux-generic32 no-asm no-threads no-shared no-dso \
    no-engine no-tests no-async no-sock no-ui-console --prefix="$PREFIX" --libdir=lib >/dev/null &&
    make -j "$JOBS" build_generated >/dev/null && make -j "$JOBS" libcrypto.a CROSS_COMPILE= >/dev/null)
  cp "$b/libcrypto.a" "$PREFIX/lib/"
  mkdir -p "$PREFIX/include/openssl"
  cp "$b"/include/openssl/*.h "$PREFIX/include/openssl/"
  write_pc libcrypto \
    "$(sed -n 's/^# *define OPENSSL_FULL_VERSION_STR "\(.*\)"/\1/p' "$b/include/openssl/opensslv.h")" "-lcrypto"
}

build_libzip() {
  fetch libzip
  cmake_lib libzip "$SRC/libzip" -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF \
    -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
    -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF -DBUILD_OSSFUZZ=OFF \
    -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include"
}

build_json() {
  fetch nlohmann-json3
  cmake_lib json "$SRC/nlohmann-json3" -DJSON_BuildTests=OFF -DJSON_Install=ON
}

# A fresh shell per library, so that any failing command stops that library's build.
if [ -n "$ONE" ]; then
  "build_$ONE"
  exit 0
fi

# step NAME: builds one library unless its stamp is there; its output goes to logs/NAME.log.
step() {
  local name=$1
  [ -f "$STAMPS/$name" ] && return 0
  local t0=$SECONDS
  echo "web-deps: building $name"
  if ! "$0" --one "$name" "$OUT" >"$LOGS/$name.log" 2>&1; then
    echo "web-deps: $name failed; the end of $LOGS/$name.log:" >&2
    tail -n 30 "$LOGS/$name.log" >&2
    return 1
  fi
  touch "$STAMPS/$name"
  echo "web-deps: $name built in $((SECONDS - t0)) s"
}

# Source packages are fetched one at a time (apt's own lock), then three independent chains build side by
# side: SDL2's configure runs one check at a time for minutes and would otherwise hold everything up.
START=$SECONDS
for p in zlib libpng1.6 freetype libogg libvorbis libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer box2d sqlite3 openssl \
  libzip nlohmann-json3; do
  fetch "$p"
done
chain_sdl() { step sdl2; }
chain_media() { step zlib && step libpng && step freetype && step ogg && step vorbis && step libzip; }
chain_rest() { step json && step box2d && step sqlite3 && step openssl; }
chain_sdl &
p1=$!
chain_media &
p2=$!
chain_rest &
p3=$!
ok=0
wait $p1 || ok=1
wait $p2 || ok=1
if [ $ok -eq 0 ]; then
  step sdl2_image || ok=1
  step sdl2_ttf || ok=1
  step sdl2_mixer || ok=1
fi
wait $p3 || ok=1
if [ $ok -ne 0 ]; then
  echo "web-deps: failed; fix the log above and run again (finished libraries are kept)" >&2
  exit 1
fi
echo "web-deps: prefix $PREFIX ready in $((SECONDS - START)) s"
