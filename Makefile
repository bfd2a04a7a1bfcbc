# Set-up, build, run and test in one step each; every target installs what it needs first.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Warnings stop the build only when asked (CI and developers set VELTO_WERROR=ON in the environment).
VELTO_WERROR ?= OFF

WEB ?= build-web
WEB_PORT ?= 8080

.PHONY: deps configure build run classroom district test test-sanitize test-clang build-types bench clean teacher-shots fuzz monkey web web-deps run-web test-web

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) -DVELTO_WERROR=$(VELTO_WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run.sh $(BUILD) $(ARGS)

# The classroom service with its demo school on loopback, and the game pointed at it.
classroom: build
	@scripts/classroom.sh $(BUILD) $(ARGS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Leak reports of system libraries' one-time allocations are listed in tests/lsan.supp.
test-sanitize: export ASAN_OPTIONS = detect_leaks=1:abort_on_error=1:strict_string_checks=1
test-sanitize: export UBSAN_OPTIONS = print_stacktrace=1:halt_on_error=1
test-sanitize: export LSAN_OPTIONS = suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0
test-sanitize:
	@$(MAKE) --no-print-directory test BUILD=build-asan CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=Debug -DVELTO_SANITIZE=ON -DVELTO_BENCH=OFF"

# The game, the service and the tests built with clang (Release) and run.
test-clang:
	@$(MAKE) --no-print-directory test BUILD=build-clang CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DVELTO_BENCH=OFF"

# The build types that no test run uses, compiled with the default compiler.
build-types:
	@$(MAKE) --no-print-directory build BUILD=build-release CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=Release"
	@$(MAKE) --no-print-directory build BUILD=build-minsize CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=MinSizeRel"

# The monkey from every scene in turn for MONKEY_SECONDS (600 by default), in the sanitizer build.
monkey: export ASAN_OPTIONS = detect_leaks=1:abort_on_error=1:strict_string_checks=1
monkey: export UBSAN_OPTIONS = print_stacktrace=1:halt_on_error=1
monkey: export LSAN_OPTIONS = suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0
monkey: export MONKEY_SECONDS ?= 600
monkey:
	@$(MAKE) --no-print-directory build BUILD=build-asan CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=Debug -DVELTO_SANITIZE=ON -DVELTO_BENCH=OFF"
	@scripts/monkey.sh build-asan

bench: build
	@scripts/bench.sh $(BUILD)

# COPIES copies (3) of the classroom service on one PostgreSQL behind haproxy with TLS, on
# https://127.0.0.1:$(DISTRICT_PORT) (8443); Ctrl-C stops it all.
district: build
	@scripts/district.sh $(BUILD)

# Screenshots of the teacher's pages after a made-up term, in $(BUILD)/teacher-shots.
teacher-shots: build
	@scripts/teacher-screenshots.sh $(BUILD)

# Every fuzz target for FUZZ_SECONDS each (60 by default), with clang; see fuzz/README.md.
fuzz: deps
	@scripts/fuzz.sh

# The browser build: the libraries from Debian's source packages once per build folder
# (scripts/web-deps.sh), then the game with emscripten into $(WEB)/.
web-deps:
	@JOBS=$(JOBS) scripts/web-deps.sh $(WEB)/deps

# Of the desktop build it needs only the resources and the bundle its tools make.
web: configure
	@cmake --build $(BUILD) -j $(JOBS) --target resources asset_bundle
	@scripts/web-build.sh $(BUILD) $(WEB) $(JOBS)

run-web: web
	@echo "Open http://127.0.0.1:$(WEB_PORT)/ in a browser (Ctrl-C stops the server)"
	@node web/serve.js $(WEB) --port $(WEB_PORT)

# Browser tests in Debian's Chromium through playwright-core from npm (never a browser download);
# the classroom test runs the desktop build's velto-service.
test-web: web
	@cmake --build $(BUILD) -j $(JOBS) --target velto-service
	@scripts/web-test-deps.sh
	@node web/tests/browser-test.mjs $(WEB)
	@node web/tests/classroom-test.mjs $(WEB) $(BUILD)
	@node web/tests/school-test.mjs $(WEB)

clean:
	rm -rf build build-asan build-clang build-release build-minsize build-fuzz build-web
