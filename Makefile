# The two commands of the README: `make demo` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

FUZZ_SECONDS ?= 60

.PHONY: deps configure build test demo paquete fuzz fuzz-merge lint clean windows

deps:
	@./scripts/install-deps

# One configuration of the build folder for every command, so that none compiles again what another one
# compiled. A warning fails the build, as in CI, so that none can creep in (WERROR=OFF only shows them).
WERROR ?= ON
configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The fuzz smoke run (a few seconds per target) needs clang and libFuzzer; without them it says so and passes.
# First, that no #include in src/ points from a folder to one above it (the layout in the README).
test: build
	@./scripts/comprobar-capas
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@./scripts/fuzz 3 $(BUILD)-fuzz

# The command, the tools and the tests cross-built for Windows in $(BUILD)-windows, the tests run under wine,
# the command checked against this Linux build, and the installer and zip (see the README).
windows: build
	@./scripts/windows $(BUILD)-windows $(BUILD)

# Every fuzz target for FUZZ_SECONDS (60 by default), side by side on every core; fails on any finding.
# The corpus they grow stays in $(BUILD)-fuzz/corpus; fuzz-merge adds to fuzz/corpus what it covers beyond it.
fuzz: deps
	@./scripts/fuzz $(FUZZ_SECONDS) $(BUILD)-fuzz

fuzz-merge: deps
	@./scripts/fuzz fusionar $(BUILD)-fuzz

# Only what the demo runs: the command with its reference table, and the stand-in placer. The build's own
# output is shown only when it fails, so that the demo's output is what one sees.
demo: configure
	@echo "== Compilando en $(BUILD)"
	@cmake --build $(BUILD) -j $(JOBS) --target transzentar colocar >$(BUILD)/compilacion.log 2>&1 \
		|| { cat $(BUILD)/compilacion.log; exit 1; }
	@./scripts/demo $(BUILD)

# The Debian package of this build, in the build folder.
paquete: build
	@cd $(BUILD) && cpack -G DEB

# The static checks of .clang-tidy over the programs' sources, as the Linux build and as the Windows one
# ($(BUILD)-windows, only configured) compile them; not part of make test, as it takes minutes.
lint: build
	@./scripts/lint $(BUILD) $(BUILD)-windows $(JOBS)

clean:
	rm -rf $(BUILD) $(BUILD)-fuzz $(BUILD)-windows
