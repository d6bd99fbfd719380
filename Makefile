# Entry points for a fresh Debian machine: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
BUILD_TYPE ?= RelWithDebInfo
# Extra CMake settings for the build tree, e.g. CMAKE_FLAGS=-DTP_WERROR=ON (as CI builds).
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test format-check ci clean

all: build

deps:
	bash scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/teenpatti

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# Lists the sources whose layout differs from .clang-format (fails when there are any).
format-check:
	bash scripts/format-check

# What CI runs: the format check, make test with warnings as errors, the suite under
# ASan+UBSan, short fuzz runs and the threaded suites under TSan (see .ci/run).
ci:
	bash .ci/run

clean:
	rm -rf $(BUILD)
