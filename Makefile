# Two commands do all set-up on a fresh Debian 12 machine: `make play` and `make test`.
# The main build uses g++; the sanitizer build uses clang, so both compilers build every change.
BUILD      ?= build
BUILD_SAN  ?= build-asan
BUILD_WEB  ?= build-web
WEB_HOST   ?= 127.0.0.1
WEB_PORT   ?= 8080
JOBS       ?= $(shell nproc)
CMAKE_FLAGS ?=

FUZZ_SECONDS ?= 300

.PHONY: play test fuzz deps build build-asan check-layers bench bench-web bench-rooms clean web web-deps web-build test-web server

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

$(BUILD_SAN)/build.ninja: | deps
	cmake -S . -B $(BUILD_SAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCAPTIVE_SANITIZE=ON -DCAPTIVE_BENCH=OFF \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ $(CMAKE_FLAGS)

build-asan: deps $(BUILD_SAN)/build.ninja
	cmake --build $(BUILD_SAN) -j $(JOBS)

# The web build: Emscripten + the libraries from Debian's source packages (cached outside the tree).
# Emscripten's JavaScript tools need Debian's node modules (acorn) whichever node runs them.
export NODE_PATH := /usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))
web-deps:
	@bash scripts/install-web-deps.sh

$(BUILD_WEB)/build.ninja: | web-deps
	emcmake cmake -S . -B $(BUILD_WEB) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

web-build: web-deps $(BUILD_WEB)/build.ninja
	cmake --build $(BUILD_WEB) -j $(JOBS)

# Serves the game on http://$(WEB_HOST):$(WEB_PORT) (WEB_HOST=0.0.0.0 to reach it from a phone).
web: web-build
	node webapp/serve.mjs --host $(WEB_HOST) --port $(WEB_PORT) --root $(BUILD_WEB)/www

test-web: build web-build
	bash tests/web/run.sh

# The game with the makers' service on 127.0.0.1 (started in the background when none answers,
# stopped when the game exits); `make server` runs the service alone.
play: build
	@bash scripts/service.sh play ./$(BUILD)/app/captive

server: deps
	@bash scripts/service.sh run

check-layers:
	@bash scripts/check-layers.sh

test: check-layers build build-asan web-build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300
	cd $(BUILD_SAN) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 600
	bash tests/web/run.sh

# Every parser's fuzz target for FUZZ_SECONDS each (make test runs them for a few seconds).
fuzz: build-asan
	cd $(BUILD_SAN) && FUZZ_SECONDS=$(FUZZ_SECONDS) ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  ctest -L fuzz --output-on-failure -j $(JOBS) --timeout $$(( $(FUZZ_SECONDS) * 2 + 120 ))

bench: build
	@for b in $$(find $(BUILD)/bench -type f -executable -name 'bench_*' | sort); do echo "== $$b"; $$b; done

# The web build against its budgets (start-up with the CPU slowed 4x, transfer size, wasm frame).
bench-web: build web-build
	@[ -f tests/web/node_modules/playwright-core/package.json ] || npm ci --prefix tests/web --no-audit --no-fund --loglevel=error
	node bench/web/bench.mjs --runs 3

# The rooms under load, the game's client beside the engine's JavaScript client: one service
# process with 2,000 clients, then two behind Redis with 4,000 (about 6 minutes; ROOMS_PIN=13,14
# runs each service process on its own core).
bench-rooms: build
	bash bench/online/rooms_figures.sh

clean:
	rm -rf $(BUILD) $(BUILD_SAN) $(BUILD_WEB)
