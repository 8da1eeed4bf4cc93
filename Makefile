# Build, test, run and benchmark Tarvex. Every target installs missing
# Debian packages first (scripts/install-deps is quick when nothing is missing).
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps configure build test run bench fuzz sanitize clean

deps:
	bash scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The suite builds with warnings as errors (the setting stays in the build's cache).
test: CMAKE_FLAGS += -DTARVEX_WERROR=ON
test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

run: build
	bash scripts/run-example $(BUILD)

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	bash scripts/run-benchmarks $(BUILD)
	bash scripts/bench-memory $(BUILD)

# The fuzzing harnesses of fuzz/ under clang's libFuzzer with ASan and UBSan,
# each for FUZZ_SECONDS (default 60); prints the inputs each one ran.
fuzz:
	bash scripts/install-deps --sanitizers
	JOBS=$(JOBS) bash scripts/run-fuzzers $(BUILD)-fuzz

# The libraries below the window and their tests built with ASan and UBSan
# in $(BUILD)-sanitize, and run.
sanitize: deps
	JOBS=$(JOBS) bash scripts/run-sanitized-tests $(BUILD)-sanitize

clean:
	rm -rf $(BUILD)
