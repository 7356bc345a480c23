# Entry points: `make play` builds an optimised engine and starts the
# console from here (so book.txt is found); `make test` builds and runs
# every test. `make bench` runs the built-in benchmark once.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: play build test bench clean

# The build says one line; its compiler output is kept in build.log and
# shown only when it fails.
build:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@echo "Building VORN in $(BUILD)/"
	@cmake --build $(BUILD) -j $(JOBS) >$(BUILD)/build.log 2>&1 || { cat $(BUILD)/build.log; exit 1; }

play: build
	@./$(BUILD)/vorn

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@printf 'bench\nbye\n' | ./$(BUILD)/vorn

clean:
	rm -rf $(BUILD)
