BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench install package install-desktop clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(if $(CMAKE_INSTALL_PREFIX),-DCMAKE_INSTALL_PREFIX="$(CMAKE_INSTALL_PREFIX)") >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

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
	rm -rf $(BUILD)
