# Velmora: top-level build. `make run` and `make test` do all set-up themselves.
SHELL := /bin/bash
BUILD ?= build
JOBS ?= $(shell nproc)
export NODE_PATH := /usr/share/nodejs

ENGINE_NATIVE := $(BUILD)/engine
ENGINE_WASM := $(BUILD)/engine-wasm

.PHONY: all setup engine engine-wasm ui host test test-engine test-wasm test-host test-ui lint-ui test-ui-browser \
	test-ui-desktop test-fuzz run clean

all: engine engine-wasm ui host

setup:
	@scripts/setup.sh

# Engine, native: library, GoogleTest suite, benchmarks.
engine: setup
	@cmake -S engine -B $(ENGINE_NATIVE) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(ENGINE_NATIVE) -j $(JOBS)

# Engine, WebAssembly module loaded by the page.
engine-wasm: setup
	@emcmake cmake -S engine -B $(ENGINE_WASM) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(ENGINE_WASM) -j $(JOBS)

ui: setup engine-wasm
	@if [ -f ui/package.json ]; then scripts/build-ui.sh "$(ENGINE_WASM)"; fi

host: setup ui
	@if [ -f src/CMakeLists.txt ]; then \
	  cmake -S src -B $(BUILD)/host -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DUI_DIST=$(CURDIR)/ui/dist >/dev/null && \
	  cmake --build $(BUILD)/host -j $(JOBS); fi

test-engine: engine
	@ctest --test-dir $(ENGINE_NATIVE) --output-on-failure -j $(JOBS)

test-wasm: engine-wasm
	@node --test --test-reporter=spec engine/tests/node/*.test.mjs

test-host: host
	@if [ -f src/CMakeLists.txt ]; then ctest --test-dir $(BUILD)/host --output-on-failure; fi

test-ui: ui
	@if [ -f ui/package.json ]; then (cd ui && npm test); fi

# The page's lint rules, formatting and type check.
lint-ui: ui
	@cd ui && npm run --silent lint

# End-to-end: the built page in Debian's Chromium, and the real host under Xvfb through WebKitWebDriver.
test-ui-browser: ui
	@cd ui && npm run --silent test:browser

test-ui-desktop: host
	@cd ui && npm run --silent test:desktop

# Engine fuzzers: a short bounded run of each target (scripts/fuzz.sh SECONDS for longer runs).
FUZZ_SECONDS ?= 10
test-fuzz: setup
	@scripts/fuzz.sh $(FUZZ_SECONDS)

test: test-engine test-wasm test-host test-ui lint-ui test-ui-browser test-ui-desktop test-fuzz
	@echo "all tests passed"

run: all
	@scripts/run.sh "$(BUILD)"

clean:
	rm -rf $(BUILD) ui/dist
