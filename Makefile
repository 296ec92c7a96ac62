# Front door. `make test` sets up a fresh Debian machine, builds both plug-ins and
# runs every test; `make demo` renders the built-in demo programme.

JOBS  ?= $(shell nproc)
LINUX := build/linux
WIN32 := build/win32
WIN64 := build/win64
ASAN  := build/asan
TSAN  := build/tsan
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_WERROR=ON

.PHONY: all deps linux win32 win64 asan tsan test test-linux test-win32 test-win64 test-dist test-asan test-tsan bench bench-compare clean demo install dist manual

all: linux win32 win64

deps:
	@sh tools/install-deps.sh

linux: deps
	cmake -S . -B $(LINUX) $(CMAKE_FLAGS)
	cmake --build $(LINUX) -j $(JOBS)

# A build folder configured with the former per-architecture toolchain files is configured afresh.
win32: deps linux
	@! grep -qs "toolchain-mingw-" $(WIN32)/CMakeCache.txt $(WIN32)/CMakeFiles/*/CMakeSystem.cmake || rm -rf $(WIN32)/CMakeCache.txt $(WIN32)/CMakeFiles
	cmake -S . -B $(WIN32) $(CMAKE_FLAGS) -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw.cmake -DQV_MINGW_ARCH=i686 \
	  -DQV_NATIVE_REFERENCE_DIR=$(abspath $(LINUX))/reference
	cmake --build $(WIN32) -j $(JOBS)

win64: deps linux
	@! grep -qs "toolchain-mingw-" $(WIN64)/CMakeCache.txt $(WIN64)/CMakeFiles/*/CMakeSystem.cmake || rm -rf $(WIN64)/CMakeCache.txt $(WIN64)/CMakeFiles
	cmake -S . -B $(WIN64) $(CMAKE_FLAGS) -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw.cmake -DQV_MINGW_ARCH=x86_64 \
	  -DQV_NATIVE_REFERENCE_DIR=$(abspath $(LINUX))/reference
	cmake --build $(WIN64) -j $(JOBS)

# The packaging tests (label dist) need all three builds: test-dist runs them.
test-linux: linux
	ctest --test-dir $(LINUX) --output-on-failure -j $(JOBS) -LE '^dist$$'

test-win32: win32 test-linux
	ctest --test-dir $(WIN32) --output-on-failure -j $(JOBS); status=$$?; \
	  WINEPREFIX=$(abspath $(WIN32))/wineprefix wineserver -k 2>/dev/null; exit $$status

test-win64: win64 test-linux
	ctest --test-dir $(WIN64) --output-on-failure -j $(JOBS); status=$$?; \
	  WINEPREFIX=$(abspath $(WIN64))/wineprefix wineserver -k 2>/dev/null; exit $$status

# The release packages of make dist, made once into build/linux/dist-test and checked:
# the installer under Wine (silent install, upgrade, uninstall), the .deb with lintian,
# the archives, every Windows binary's version resource, the manual's pages and pictures.
test-dist: linux win32 win64
	ctest --test-dir $(LINUX) --output-on-failure -j $(JOBS) -L '^dist$$'

# The native build again with the address and undefined-behaviour sanitizers:
# every test (the allocation test leaves itself out of this build), any report
# fails it, leaks included. The instrumentation makes GCC's flow-based warnings
# misfire in inlined standard library code, so here warnings stay warnings.
SANITIZE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_WERROR=OFF -DQV_BUILD_BENCHMARKS=OFF
asan: deps
	cmake -S . -B $(ASAN) $(SANITIZE_FLAGS) -DQV_SANITIZE=address,undefined
	cmake --build $(ASAN) -j $(JOBS)

test-asan: asan
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(abspath tests/support/lsan.supp) \
	  ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS)

# The thread sanitizer's build: only the stress host (the panel opened, idled and
# closed 2000 times against audio-thread automation, program changes and renames).
tsan: deps
	cmake -S . -B $(TSAN) $(SANITIZE_FLAGS) -DQV_SANITIZE=thread
	cmake --build $(TSAN) -j $(JOBS) --target editor_panel_threads_test plugin_clap_effect_test

test-tsan: tsan
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  ctest --test-dir $(TSAN) -R '^(PanelThreads|PanelEventQueue)\.' --output-on-failure --no-tests=error

test: test-linux test-win32 test-win64 test-dist test-asan test-tsan

bench: linux
	$(LINUX)/bench/velmoor-bench
	$(LINUX)/bench/velmoor-panel-bench
	$(LINUX)/bench/velmoor-panel-hover-bench
	$(LINUX)/bench/velmoor-panel-cost-bench
	$(LINUX)/bench/velmoor-artwork-bench
	@for size in 100 125 150 175 200; do \
	  sh tests/support/with-xvfb.sh $(LINUX)/bench/velmoor-panel-open $(LINUX)/vst/QuarnVelmoor.so $$size || exit 1; \
	done
	$(LINUX)/bench/velmoor-edition-bench

# Ours against the peer plug-ins (needs valgrind, zam-plugins and lsp-plugins-vst installed).
bench-compare: linux
	@sh tools/install-deps.sh valgrind zam-plugins lsp-plugins-vst
	sh bench/compare.sh $(LINUX)

demo: linux
	@sh tools/demo.sh $(LINUX)/tools/velmoor-render demo

install: linux
	@sh tools/install-plugin.sh build

# The release into dist/: installer, .zip, .deb, .tar.gz, manual, SHA256SUMS.
dist: linux win32 win64
	@sh tools/make-dist.sh build dist

# Only the manual (PDF and HTML), into build/linux/manual.
manual: linux
	@sh tools/dist/make-manual.sh $(LINUX)/tools/velmoor-render \
	  $$(sed -n 's/^project(QuarnVelmoor VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt) $(LINUX)/manual

clean:
	rm -rf build
