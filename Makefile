# Entry points: `make play` builds an optimised engine and starts the
# console from here (so book.txt is found); `make test` builds and runs
# every test. `make bench` runs the built-in benchmark once.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: play build test bench clean

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/vorn

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	printf 'bench\nbye\n' | ./$(BUILD)/vorn

clean:
	rm -rf $(BUILD)
