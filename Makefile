# The front door: every target installs the packages of its own set (scripts/install-deps lists
# them), then builds with CMake. The tests and the benchmarks join the build when their
# packages are there; make run builds the game alone.
BUILD   ?= build
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
CONFIGURE = cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

.PHONY: all deps configure build run test bench assets assets-sheet clean sanitize sanitize-build tsan fuzz soak package package-check windows windows-configure windows-test

all: build

deps:
	@scripts/install-deps run test bench sanitize package

# deps-SET installs one set; a target that needs a set names it before its own recipe runs.
deps-%:
	@scripts/install-deps $*

configure: deps-run
	@$(CONFIGURE)

build: deps-test
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS)

run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target vermo
	$(BUILD)/vermo

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error -j $(JOBS)

# A blind player's game: Orca reads the real game on a desktop of its own, and a scripted field
# is won by Orca's review and click keys alone, every change heard in what it says.
.PHONY: a11y-test
a11y-test: build
	@tests/backends/qt/orca_test.sh $(BUILD)/tests/backends/qt/vermo_ending_harness

bench: deps-bench
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS) --target vermo_bench vermo_click_bench
	@mkdir -p $(BUILD)/bench
	@QT_QPA_PLATFORM=offscreen $(BUILD)/bench/vermo_bench --benchmark_enable_random_interleaving=true --benchmark_out=$(BUILD)/bench/results.json --benchmark_out_format=json
	@scripts/click-bench $(BUILD)

assets: configure
	@cmake --build $(BUILD) --target assets

assets-sheet: configure
	@cmake --build $(BUILD) --target assets-sheet

# Everything built goes; the best times that `make run` played into stay.
clean:
	@if [ -d $(BUILD) ]; then find $(BUILD) -mindepth 1 -maxdepth 1 ! -name Program.dat -exec rm -rf {} +; fi

# Address and undefined-behaviour sanitizers over every test; any report fails the run.
SANITIZE_BUILD ?= build-sanitize
SANITIZE_CXX   ?= $(shell command -v clang++-14 || command -v clang++ || echo g++)
SANITIZE_FLAGS := -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
SANITIZE_ENV   := ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	QT_QPA_PLATFORM=offscreen

sanitize-build: deps-sanitize
	@cmake -S . -B $(SANITIZE_BUILD) -DVERMO_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" -DCMAKE_CXX_COMPILER=$(SANITIZE_CXX) \
		"-DCMAKE_CXX_FLAGS=$(SANITIZE_FLAGS)" "-DCMAKE_EXE_LINKER_FLAGS=$(SANITIZE_FLAGS)" \
		"-DCMAKE_SHARED_LINKER_FLAGS=$(SANITIZE_FLAGS)" >/dev/null
	@$(SANITIZE_ENV) cmake --build $(SANITIZE_BUILD) -j $(JOBS)

sanitize: sanitize-build
	@cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

# ThreadSanitizer over the Qt tests and a Qt soak: any report in the game's own code fails the
# run, and so does one of Qt's that tests/tsan.supp does not name (scripts/tsan-run says how).
TSAN_BUILD ?= build-tsan
TSAN_FLAGS := -fsanitize=thread -fno-omit-frame-pointer
TSAN_TARGETS := vermo_qt_tests vermo_qt_scale_tests vermo_qt_pictures_tests vermo_main_window_tests \
	vermo_dialogs_qt_tests vermo_qt_accessibility_tests vermo_signal_bridge_test vermo_qt_contract_tests vermo_qt_soak
tsan: deps-sanitize
	@cmake -S . -B $(TSAN_BUILD) -DVERMO_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" -DCMAKE_CXX_COMPILER=$(SANITIZE_CXX) \
		"-DCMAKE_CXX_FLAGS=$(TSAN_FLAGS)" "-DCMAKE_EXE_LINKER_FLAGS=$(TSAN_FLAGS)" "-DCMAKE_SHARED_LINKER_FLAGS=$(TSAN_FLAGS)" >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS) --target $(TSAN_TARGETS)
	@scripts/tsan-run $(TSAN_BUILD) tests/tsan.supp $(JOBS)

# libFuzzer over the records file, for FUZZ_SECONDS; the corpus stays in the build directory.
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz: deps-sanitize
	@cmake -S . -B $(FUZZ_BUILD) -DVERMO_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" -DCMAKE_CXX_COMPILER=$(SANITIZE_CXX) \
		"-DCMAKE_CXX_FLAGS=$(SANITIZE_FLAGS) -fsanitize=fuzzer-no-link" "-DCMAKE_EXE_LINKER_FLAGS=$(SANITIZE_FLAGS)" >/dev/null
	@$(SANITIZE_ENV) cmake --build $(FUZZ_BUILD) -j $(JOBS) --target vermo_records_fuzz vermo_custom_field_fuzz
	@mkdir -p $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/corpus-custom-field
	$(SANITIZE_ENV) $(FUZZ_BUILD)/tests/fuzz/vermo_records_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=40 $(FUZZ_BUILD)/corpus
	$(SANITIZE_ENV) $(FUZZ_BUILD)/tests/dialogs/vermo_custom_field_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=64 $(FUZZ_BUILD)/corpus-custom-field

# Long soaks: on the plain build, where memory must stay flat, and under the sanitizers.
SOAK_GAMES    ?= 10000
SOAK_QT_GAMES ?= 1000
soak: build sanitize-build
	$(BUILD)/tests/soak/vermo_memory_soak games=$(SOAK_GAMES)
	QT_QPA_PLATFORM=offscreen $(BUILD)/tests/backends/qt/vermo_qt_soak games=$(SOAK_QT_GAMES)
	$(SANITIZE_ENV) $(SANITIZE_BUILD)/tests/soak/vermo_memory_soak games=$(SOAK_GAMES) memory=unchecked
	$(SANITIZE_ENV) $(SANITIZE_BUILD)/tests/backends/qt/vermo_qt_soak games=$(SOAK_QT_GAMES) memory=unchecked

# The game natively on Wayland, on a headless compositor of its own, against the X11 build's
# pictures, with every ending keeping the times.
.PHONY: wayland-test
wayland-test: deps-wayland
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS) --target vermo vermo_ending_harness vermo_qt_window_grab
	@tests/backends/qt/wayland_test.sh $(BUILD)

# A Debian package of the game, from the build directory.
package: deps-package
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS)
	@cd $(BUILD) && cpack -G DEB

# Installs the package, validates it, and plays the installed game's ending as a plain user.
package-check: package deps-test
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS) --target vermo_endings_test
	@scripts/check-package $(BUILD)

# vermo.exe for 64-bit Windows, cross-built with mingw-w64, and its tests under Wine.
WINDOWS_BUILD ?= build-windows
WINDOWS_CONFIGURE = cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/scripts/mingw-w64-x86_64.cmake \
	-DCMAKE_BUILD_TYPE=Release
windows-configure: deps-windows
	@$(WINDOWS_CONFIGURE) -DVERMO_BENCHMARKS=OFF >/dev/null

windows: windows-configure
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# FIRST_MAP_STARTS: the cold starts of the game under a window manager at the end.
FIRST_MAP_STARTS ?= 10
windows-test: windows windows-package-test
	@FIRST_MAP_STARTS=$(FIRST_MAP_STARTS) scripts/wine-test $(WINDOWS_BUILD) $(JOBS)

# How late vermo.exe maps its window under Wine, against a bare window of the same toolchain;
# timed from the host, so the host build gives the timer.
.PHONY: windows-bench
windows-bench: deps-windows deps-bench
	@$(WINDOWS_CONFIGURE) -DVERMO_BENCHMARKS=ON >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target vermo vermo_bare_window
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS) --target vermo_map_time
	@scripts/windows-bench $(BUILD) $(WINDOWS_BUILD)

# The Windows zip and per-user setup, built from the cross-built game.
.PHONY: windows-package windows-package-test
WINDOWS_VERSION ?= 1.0
# Set empty to package a vermo.exe already in $(WINDOWS_BUILD) without rebuilding it.
WINDOWS_EXE_TARGET ?= windows
windows-package: $(WINDOWS_EXE_TARGET) deps-windows-package
	@packaging/windows/make-packages.sh $(WINDOWS_BUILD) $(WINDOWS_VERSION)

# Installs, plays and removes both under Wine, in a prefix of their own.
windows-package-test: windows-package deps-windows-package-test
	@tests/packaging/windows_package_test.sh $(WINDOWS_BUILD) $(WINDOWS_VERSION)

# The game in a browser. make web writes build-web/, a folder of static files; make web-test
# builds a test build beside it (build-web-test/, with the hooks its browser tests drive), runs
# the game's platform-free suites under node, then the page in Chromium and Firefox ESR.
.PHONY: web web-run web-test web-bench
WEB_ENV = NODE_PATH=/usr/share/nodejs
WEB_CONFIGURE = $(WEB_ENV) cmake -S . -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/scripts/emscripten.cmake \
	-DCMAKE_BUILD_TYPE=Release -DVERMO_BENCHMARKS=OFF

web: deps-web
	@$(WEB_CONFIGURE) -B build-emscripten -DVERMO_WEB_SITE=$(CURDIR)/build-web >/dev/null
	@$(WEB_ENV) cmake --build build-emscripten -j $(JOBS) --target vermo_site

# Headless Chromium against the release page: first frame, bytes transferred, the largest opening.
web-bench: web
	@cd scripts/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --silent --no-audit --no-fund
	@node bench/web/web_bench.mjs build-web

# make web-run PORT=N serves on another port.
PORT ?= 8000
web-run: web
	@node scripts/web/serve.mjs build-web $(PORT)

# The browser tests compare the page with the Qt build's own client area, grabbed offscreen at
# start and grown to levels 2 and 3 (qt-client.png, qt-client-2.png, qt-client-3.png).
web-test: web deps-test
	@$(WEB_CONFIGURE) -B build-emscripten-test -DVERMO_WEB_TEST=ON -DVERMO_WEB_SITE=$(CURDIR)/build-web-test >/dev/null
	@$(WEB_ENV) cmake --build build-emscripten-test -j $(JOBS)
	@cd build-emscripten-test && ctest --output-on-failure --no-tests=error -j $(JOBS)
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS) --target vermo_qt_client_grab
	@QT_QPA_PLATFORM=offscreen $(BUILD)/tests/backends/qt/vermo_qt_client_grab build-emscripten-test/qt-client.png
	@cd scripts/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --silent --no-audit --no-fund
	@VERMO_WEB_TEST_SITE=build-web-test VERMO_WEB_SITE=build-web VERMO_WEB_STAGED=build-emscripten/staged VERMO_QT_CLIENT=build-emscripten-test/qt-client.png \
		node --test --test-concurrency=3 --test-timeout=240000 tests/backends/web/
