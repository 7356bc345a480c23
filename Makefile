# Entry points: `make play` builds an optimised engine and starts the
# console from here (so book.txt is found); `make build` builds the engine
# and vorn-perft; both need only cmake, make and g++. `make test` builds and
# runs every test (it also needs GoogleTest). `make bench` runs the built-in
# benchmark once. CMAKE_ARGS passes options on (CMAKE_ARGS=-DVORN_NATIVE=ON).
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?=

.PHONY: play build test bench clean

# The build says one line; its compiler output is kept in build.log and
# shown only when it fails.
build:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS) >/dev/null
	@echo "Building VORN in $(BUILD)/"
	@cmake --build $(BUILD) -j $(JOBS) --target vorn vorn-perft >$(BUILD)/build.log 2>&1 \
	  || { cat $(BUILD)/build.log; exit 1; }

play: build
	@$(BUILD)/vorn

test:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=ON $(CMAKE_ARGS) >/dev/null
	@echo "Building VORN and its tests in $(BUILD)/"
	@cmake --build $(BUILD) -j $(JOBS) >$(BUILD)/build.log 2>&1 || { cat $(BUILD)/build.log; exit 1; }
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@printf 'bench\nbye\n' | $(BUILD)/vorn

clean:
	rm -rf $(BUILD)
