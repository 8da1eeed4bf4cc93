# Build, test, run, package and benchmark Tarvex. Every target installs missing
# Debian packages first (scripts/install-deps is quick when nothing is missing).
BUILD ?= build
JOBS ?= $(shell nproc)
# Warnings are errors in every build, so that make run and make test share
# one build folder (the code is warning-free with Debian 12's compiler).
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEX_WERROR=ON
PROGRAMS = tarvex tarvex-cli

.PHONY: deps configure build programs test run bench package fuzz sanitize clean

deps:
	bash scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

# Everything: the programs, the tests and the benchmarks.
build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only what runs: the two programs and their resources.
programs: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

run: programs
	bash scripts/run-example $(BUILD)

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	bash scripts/run-benchmarks $(BUILD)
	bash scripts/bench-memory $(BUILD)

# The Debian package build/tarvex_<version>_<arch>.deb, for apt install ./<file>.
package: programs
	cd $(BUILD) && cpack -G DEB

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
