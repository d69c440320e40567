# Velmora: top-level build. `make run` and `make test` do all set-up themselves.
# `make run` installs and builds only what the editor needs (the engine's WebAssembly module, the
# page, the host); `make test` installs and builds everything and runs every test. Each step
# prints one line; the tools' output is kept in $(BUILD)/logs/.
SHELL := /bin/bash
BUILD ?= build
JOBS ?= $(shell nproc)
export NODE_PATH := /usr/share/nodejs
export VELMORA_LOG_DIR := $(abspath $(BUILD))/logs

ENGINE_NATIVE := $(BUILD)/engine
ENGINE_WASM := $(BUILD)/engine-wasm
HOST := $(BUILD)/host
LOGS := $(BUILD)/logs
STEP := scripts/step.sh
HOST_CONFIG = -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DUI_DIST=$(CURDIR)/ui/dist

.PHONY: all setup setup-run engine engine-wasm ui host host-tests test test-engine lint-engine test-wasm test-host \
        lint-host test-ui lint-ui test-ui-browser test-ui-desktop test-sanitize test-fuzz test-scripts run clean

all: engine host-tests

setup:
	@scripts/setup.sh test

setup-run:
	@scripts/setup.sh run

# Engine, native: library, GoogleTest suite, benchmarks.
engine: setup
	@$(STEP) $(LOGS)/engine-configure.log "configuring the engine (native)" \
	  cmake -S engine -B $(ENGINE_NATIVE) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	@$(STEP) $(LOGS)/engine.log "building the engine (native, with tests and benchmarks)" \
	  cmake --build $(ENGINE_NATIVE) -j $(JOBS)

# Engine, WebAssembly module loaded by the page.
engine-wasm: setup-run
	@[ -f $(ENGINE_WASM)/build.ninja ] || $(STEP) $(LOGS)/engine-wasm-configure.log \
	  "configuring the engine (WebAssembly)" emcmake cmake -S engine -B $(ENGINE_WASM) -G Ninja -DCMAKE_BUILD_TYPE=Release
	@$(STEP) $(LOGS)/engine-wasm.log "building the engine (WebAssembly)" cmake --build $(ENGINE_WASM) -j $(JOBS)

# The page; scripts/build-ui.sh skips the build when nothing it is made of has changed.
ui: engine-wasm
	@if [ -f ui/package.json ]; then scripts/build-ui.sh "$(ENGINE_WASM)" "$(BUILD)/ui.stamp"; fi

# The host alone, as `make run` starts it. A build folder that `make test` configured keeps its
# tests, which are left unbuilt here.
host: ui
	@[ -f $(HOST)/build.ninja ] || $(STEP) $(LOGS)/host-configure.log "configuring the host" \
	  cmake -S src -B $(HOST) $(HOST_CONFIG) -DVELMORA_HOST_TESTS=OFF
	@$(STEP) $(LOGS)/host.log "building the host" cmake --build $(HOST) -j $(JOBS) --target velmora

# The host with its tests.
host-tests: setup ui
	@$(STEP) $(LOGS)/host-configure.log "configuring the host with its tests" \
	  cmake -S src -B $(HOST) $(HOST_CONFIG) -DVELMORA_HOST_TESTS=ON
	@$(STEP) $(LOGS)/host.log "building the host and its tests" cmake --build $(HOST) -j $(JOBS)

test-engine: engine
	@ctest --test-dir $(ENGINE_NATIVE) --output-on-failure -j $(JOBS)

# The engine's C++ formatted by engine/.clang-format, the host's by src/.clang-format
# (scripts/check-format.sh --fix engine|host formats them).
lint-engine: setup
	@scripts/check-format.sh engine

lint-host: setup
	@scripts/check-format.sh host

# The Node tests run on the module as the page loads it, and some on the tests' build of it
# ($(ENGINE_WASM)/tests: bindings of their own, run-time assertions).
test-wasm: setup engine-wasm
	@$(STEP) $(LOGS)/engine-wasm-tests.log "building the engine's tests module (WebAssembly)" \
	  cmake --build $(ENGINE_WASM) -j $(JOBS) --target qorlib_tests
	@node --test --test-reporter=spec engine/tests/node/*.test.mjs

test-host: host-tests
	@ctest --test-dir $(HOST) --output-on-failure

test-ui: setup ui
	@if [ -f ui/package.json ]; then (cd ui && npm test); fi

# The page's lint rules, formatting and type check.
lint-ui: setup ui
	@cd ui && npm run --silent lint

# End-to-end: the built page in Debian's Chromium, and the real host under Xvfb through WebKitWebDriver.
test-ui-browser: setup ui
	@cd ui && npm run --silent test:browser

test-ui-desktop: setup host
	@cd ui && npm run --silent test:desktop

# The engine's and the host's test suites again, built with AddressSanitizer and
# UndefinedBehaviorSanitizer in $(BUILD)/sanitize; any report fails.
test-sanitize: setup ui
	@scripts/test-sanitize.sh "$(BUILD)" "$(JOBS)" "$(CURDIR)/ui/dist"

# Engine fuzzers: a short bounded run of each target (scripts/fuzz.sh SECONDS for longer runs).
FUZZ_SECONDS ?= 10
test-fuzz: setup
	@scripts/fuzz.sh $(FUZZ_SECONDS)

# The set-up and run scripts.
test-scripts: setup
	@python3 -m unittest discover -s scripts/tests -t scripts/tests

test: test-engine lint-engine test-wasm test-host lint-host test-ui lint-ui test-ui-browser test-ui-desktop \
      test-sanitize test-fuzz test-scripts
	@echo "all tests passed"

run: host
	@scripts/run.sh "$(BUILD)"

clean:
	rm -rf $(BUILD) ui/dist
