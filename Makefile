# The front door: every target installs what is missing, then builds with CMake.
BUILD   ?= build
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps configure build run test bench assets assets-sheet clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/vermo

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	@mkdir -p $(BUILD)/bench
	@QT_QPA_PLATFORM=offscreen $(BUILD)/bench/vermo_bench --benchmark_out=$(BUILD)/bench/results.json --benchmark_out_format=json

assets: configure
	@cmake --build $(BUILD) --target assets

assets-sheet: configure
	@cmake --build $(BUILD) --target assets-sheet

clean:
	@rm -rf $(BUILD)
