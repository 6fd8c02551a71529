# Quillan: the two commands are `make demo` and `make check`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: all deps configure build check check-asan fuzz ci demo bench install clean

all: build

deps:
	bash scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Every test of the regular build.
check: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --no-tests=error

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer; the
# build holds the test programs and what they run, nothing else.
check-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DQUILLAN_SANITIZE=ON $(CMAKE_ARGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target test_programs
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) --no-tests=error

# libFuzzer targets (clang), each for a bounded number of inputs.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DQUILLAN_FUZZ=ON -DQUILLAN_BUILD_BENCH=OFF $(CMAKE_ARGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	ctest --test-dir $(FUZZ_BUILD) --output-on-failure -j $(JOBS) -L fuzz --no-tests=error

# What CI runs.
ci: check check-asan fuzz

# The demo builds only the programs it runs (and libquillan), not the tests
# and benchmarks.
demo: configure
	cmake --build $(BUILD) -j $(JOBS) --target $$(bash scripts/demo --programs)
	bash scripts/demo $(BUILD)

# The benchmarks are not part of the regular build: this builds them (and
# the programs they run) alone.
bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	bash scripts/bench $(BUILD)

# The library, its headers, the programs, the CMake package and quillan.pc
# (PREFIX defaults to the configured prefix, /usr/local). Builds what it
# installs and nothing more (not the tests).
install: configure
	cmake --build $(BUILD) -j $(JOBS) --target install_targets
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
