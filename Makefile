# Entry points: `make play` builds an optimised engine and starts the
# console; `make build` builds the engine and vorn-perft and leaves
# book.txt beside them; both need only cmake, make and g++. `make test`
# builds and runs every test (it also needs GoogleTest). `make bench` runs
# the built-in benchmark once. `make install` puts vorn and vorn-perft in
# $(PREFIX)/bin and the book in $(PREFIX)/share/vorn (under $(DESTDIR) when
# given), `make uninstall` removes them again. `make EXE=path` builds the
# engine and copies it to that path (as OpenBench builds engines); CXX
# names the compiler. CMAKE_ARGS passes options on
# (CMAKE_ARGS=-DVORN_NATIVE=ON).
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?=
PREFIX ?= /usr/local
DESTDIR ?=
EXE ?=
# A compiler named on the command line or in the environment, not make's
# own default.
COMPILER := $(if $(filter-out default,$(origin CXX)),-DCMAKE_CXX_COMPILER=$(CXX))
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX) \
  $(COMPILER) $(CMAKE_ARGS)

.PHONY: play build test bench install uninstall clean

# The build says one line; its compiler output is kept in build.log and
# shown only when it fails.
build:
	@$(CONFIGURE) >/dev/null
	@echo "Building VORN in $(BUILD)/"
	@cmake --build $(BUILD) -j $(JOBS) --target vorn vorn-perft vorn-book >$(BUILD)/build.log 2>&1 \
	  || { cat $(BUILD)/build.log; exit 1; }
	@$(if $(EXE),cp $(BUILD)/vorn "$(EXE)" && echo "VORN copied to $(EXE)")

play: build
	@$(BUILD)/vorn

test:
	@$(CONFIGURE) -DVORN_TESTS=ON >/dev/null
	@echo "Building VORN and its tests in $(BUILD)/"
	@cmake --build $(BUILD) -j $(JOBS) >$(BUILD)/build.log 2>&1 || { cat $(BUILD)/build.log; exit 1; }
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@printf 'bench\nbye\n' | $(BUILD)/vorn

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD)

# Removes what the last install from this build folder put in place, as
# CMake listed it (without DESTDIR, which is given again here).
uninstall:
	@[ -f $(BUILD)/install_manifest.txt ] || { echo "Nothing was installed from $(BUILD)/."; exit 1; }
	sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest.txt | xargs -d '\n' rm -f
	-rmdir "$(DESTDIR)$(PREFIX)/share/vorn" 2>/dev/null
	rm -f $(BUILD)/install_manifest.txt

clean:
	rm -rf $(BUILD)
