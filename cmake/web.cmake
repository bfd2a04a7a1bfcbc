# The browser build: Debian's emscripten, the libraries of scripts/web-deps.sh (found through
# EM_PKG_CONFIG_PATH and CMAKE_PREFIX_PATH), and the same sources as the desktop with the platform
# layer of engine/backends/web in place of curl, libsecret and the libav video player.

set(VELTO_WEB ON)
find_package(box2d CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(SQLite3 REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_mixer SDL2_ttf)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip zlib)

# libc++ 13 has coroutines only as <experimental/coroutine>; the shim folder maps them into std.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/engine/backends/web/compat)
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# The SDL2 we built ourselves (not emscripten's port) needs these two runtime helpers kept; CMake
# breaks the "$" of their names, so they go through a file.
file(WRITE ${CMAKE_BINARY_DIR}/sdl-library-funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]")
add_link_options(
  "SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl-library-funcs.json"
  "SHELL:-s ALLOW_MEMORY_GROWTH=1" "SHELL:-s FETCH=1" "SHELL:-s FORCE_FILESYSTEM=1"
  "SHELL:-s EXPORTED_RUNTIME_METHODS=['FS','IDBFS','callMain','ccall']" -lidbfs.js)
