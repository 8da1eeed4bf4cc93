# Build, test, run, install, package and benchmark Tarvex. Every target
# installs missing Debian packages first (scripts/install-deps is quick when
# nothing is missing).
BUILD ?= build
JOBS ?= $(shell nproc)
# Warnings are errors in every build, so that make run and make test share
# one build folder (the code is warning-free with Debian 12's compiler).
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEX_WERROR=ON
PROGRAMS = tarvex tarvex-cli
# make install: where to (~/.local for a user's own, see README.md).
PREFIX ?= /usr/local
# make package builds in a folder of its own, without the tests and without
# precompiled headers: GCC's precompiled headers differ from one compile to
# the next (address-space randomisation), and every object made through one
# with them, so two builds of one commit would not give the same package.
# Always made from nothing, it compiles the libraries in larger batches
# (unity builds of 16 files), which read each header fewer times.
PACKAGE_BUILD ?= $(BUILD)-package
PACKAGE_FLAGS = $(CMAKE_FLAGS) -DTARVEX_TESTS=OFF -DTARVEX_BENCH=OFF \
  -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON -DTARVEX_UNITY_SIZE=16

.PHONY: deps configure build programs test run install bench package fuzz sanitize clean

deps:
	bash scripts/install-deps

# The tests and benchmarks are on unless CMAKE_FLAGS says otherwise.
configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DTARVEX_TESTS=ON -DTARVEX_BENCH=ON $(CMAKE_FLAGS)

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

# The programs stripped into PREFIX (their debug information stays in the
# build); the manual page and the desktop files with them. Only what the
# programs need is installed first; a build folder made here has the tests
# and benchmarks off (one that exists is used as it is).
install:
	bash scripts/install-deps --build
	test -f $(BUILD)/CMakeCache.txt || \
	  cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) -DTARVEX_TESTS=OFF -DTARVEX_BENCH=OFF
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS) tarvex_documents
	cmake --install $(BUILD) --strip --prefix $(PREFIX)

# The Debian packages $(PACKAGE_BUILD)/tarvex_<version>_<arch>.deb (for apt
# install ./<file>) and $(PACKAGE_BUILD)/tarvex-dbgsym_<version>_<arch>.deb
# (packaging/deb/build-deb). Only the build and packaging tools are
# installed first.
package:
	bash scripts/install-deps --package
	test -f $(PACKAGE_BUILD)/CMakeCache.txt || \
	  cmake -S . -B $(PACKAGE_BUILD) -G Ninja $(PACKAGE_FLAGS)
	cmake --build $(PACKAGE_BUILD) -j $(JOBS) --target deb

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
	rm -rf $(BUILD) $(PACKAGE_BUILD)
