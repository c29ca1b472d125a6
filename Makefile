BUILD ?= build
FUZZ_BUILD ?= build-fuzz
ASAN_BUILD ?= build-asan
FUZZ_RUNS ?= 2000
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench fuzz fuzz-run asan install package install-desktop clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(if $(CMAKE_INSTALL_PREFIX),-DCMAKE_INSTALL_PREFIX="$(CMAKE_INSTALL_PREFIX)") >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run

# The test suite, then every fuzz target for a short fixed number of runs.
test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory fuzz-run

# The libFuzzer harnesses of fuzz/, built with clang, ASan and UBSan.
fuzz: deps
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers

# Each harness FUZZ_RUNS times from its corpus in fuzz/corpus (make fuzz-run
# FUZZ_RUNS=1000000 for a longer search).
fuzz-run: fuzz
	@bash scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_RUNS)

# The test suite built with ASan and UBSan.
asan: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

bench: build
	@bash scripts/install-deps --bench
	@for b in $(BUILD)/bench_*; do [ -x "$$b" ] && "$$b"; done

# make install [PREFIX=/usr] [DESTDIR=/tmp/stage]; without PREFIX the prefix
# the build was configured with (/usr/local unless CMAKE_INSTALL_PREFIX was given).
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) $(if $(PREFIX),--prefix "$(PREFIX)")

# $(BUILD)/kvpc_<version>_<arch>.deb
package: build
	@cmake --build $(BUILD) --target package

install-desktop: build
	@bash scripts/install-desktop

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(ASAN_BUILD)
