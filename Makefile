# The two commands of the README: `make demo` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

FUZZ_SECONDS ?= 60

.PHONY: deps build test demo paquete fuzz lint clean windows

deps:
	@./scripts/install-deps

# A warning fails this build (the one make test and CI use), so none can creep in; make demo only shows them.
build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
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

# Each fuzz target for FUZZ_SECONDS (60 by default); fails on any finding.
fuzz: deps
	@./scripts/fuzz $(FUZZ_SECONDS) $(BUILD)-fuzz

# The build's own output is shown only when it fails, so that the demo's output is what one sees.
demo: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@echo "== Compilando en $(BUILD)"
	@cmake --build $(BUILD) -j $(JOBS) >$(BUILD)/compilacion.log 2>&1 || { cat $(BUILD)/compilacion.log; exit 1; }
	@./scripts/demo $(BUILD)

# The Debian package of this build, in the build folder.
paquete: build
	@cd $(BUILD) && cpack -G DEB

# The static checks of .clang-tidy over the programs' sources; not part of make test, as it takes minutes.
lint: build
	@./scripts/install-deps clang-tidy
	@run-clang-tidy -quiet -p $(BUILD) -j $(JOBS) '^$(CURDIR)/(src|tools)/'

clean:
	rm -rf $(BUILD) $(BUILD)-fuzz $(BUILD)-windows
