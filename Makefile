# Kivora — the two commands of the README are `make run` and `make test`.
BUILD     ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS      ?= $(shell nproc)
SUDO      := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# Every Debian package that the build, the game and the tests need.
DEB_PACKAGES := cmake g++ make pkg-config \
	qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libgl-dev librsvg2-bin libpng-dev \
	qt6-charts-dev libqt6opengl6-dev libsqlite3-dev sqlite3 qt6-translations-l10n \
	qt6-tools-dev qt6-l10n-tools \
	libgtest-dev libgmock-dev \
	clang libclang-rt-14-dev \
	fonts-ipafont-gothic \
	xdg-utils desktop-file-utils \
	xvfb xauth xdotool x11-utils openbox python3 \
	libx11-dev libxdamage-dev libxtst-dev libxcb1-dev \
	qt6-wayland weston libweston-10-dev libwayland-dev wayland-protocols \
	at-spi2-core python3-pyatspi dbus-daemon \
	libcanberra-dev libcanberra0 libcanberra-pulse sound-theme-freedesktop \
	pulseaudio pulseaudio-utils sox

# The tools that build and check the Debian package (`make deb`); the tests use them too.
DEB_TOOL_PACKAGES := debhelper dpkg-dev fakeroot lintian librsvg2-bin appstream \
	desktop-file-utils

.PHONY: all deps deb-deps install-packages build run test deb fuzz sanitize bench install clean

all: build

deps:
	@$(MAKE) --no-print-directory install-packages PACKAGES="$(DEB_PACKAGES)"

deb-deps:
	@$(MAKE) --no-print-directory install-packages PACKAGES="$(DEB_TOOL_PACKAGES)"

# Installs those of PACKAGES that are missing.
install-packages:
	@missing=$$(for p in $(PACKAGES); do \
		dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	done); \
	if [ -n "$$missing" ]; then \
		echo "Installing:" $$missing; \
		$(SUDO) apt-get update && \
		DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y --no-install-recommends $$missing; \
	fi

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/kvrgame

# The package is built first: the tests check it and play a round with what it installs.
test: build deb
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(FUZZ_SMOKE_SECONDS)

# The Debian package, built with debhelper from a copy of the source in build-deb/ (so
# that its build files stay out of the tree): build-deb/kivora_<version>_<arch>.deb.
# lintian must find nothing to say about it.
DEB_WORK := build-deb
deb: deps deb-deps
	rm -rf $(DEB_WORK) && mkdir -p $(DEB_WORK)/kivora
	tar -c --exclude-vcs --exclude='./build*' --exclude='./$(DEB_WORK)' -f - . | tar -x -C $(DEB_WORK)/kivora
	cd $(DEB_WORK)/kivora && DEB_BUILD_OPTIONS="parallel=$(JOBS)" dpkg-buildpackage -b -us -uc
	lintian --fail-on error,warning $(DEB_WORK)/kivora_*.deb

# Fuzzing: the targets of fuzz/ built with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, each run for FUZZ_SECONDS on its corpus (fuzz/run.sh); `make
# test` gives each FUZZ_SMOKE_SECONDS. Findings are kept in build-fuzz/findings/.
FUZZ_SECONDS       ?= 60
FUZZ_SMOKE_SECONDS ?= 5
build-fuzz/CMakeCache.txt:
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVR_FUZZ=ON

fuzz: deps build-fuzz/CMakeCache.txt
	cmake --build build-fuzz -j $(JOBS) --target fuzzers
	JOBS=$(JOBS) fuzz/run.sh build-fuzz $(FUZZ_SECONDS)

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer; the first
# report ends the test that made it. Leak checks stay on, except for the system libraries
# that Qt loads for a display, which free nothing at exit (tests/lsan.supp).
SANITIZER_ENV := ASAN_OPTIONS=halt_on_error=1:print_stacktrace=1:detect_leaks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
build-asan/CMakeCache.txt:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVR_SANITIZE=ON

sanitize: deps build-asan/CMakeCache.txt
	cmake --build build-asan -j $(JOBS)
	cd build-asan && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

# For the current user by default: the program, its help pages and icon in
# $(PREFIX)/lib/kivora, where its data files stay writable; the desktop entry in
# $(PREFIX)/share/applications and the icon in the icon theme. PREFIX=/usr/local installs
# for everyone (the data files beside the program are then not writable by players);
# DESTDIR stages the files elsewhere, for a package.
PREFIX  ?= $(HOME)/.local
DESTDIR ?=
install: build
	DESTDIR="$(DESTDIR)" cmake --install "$(BUILD)" --prefix "$(PREFIX)"
	@if [ -z "$(DESTDIR)" ] && command -v update-desktop-database >/dev/null; then \
		update-desktop-database -q "$(PREFIX)/share/applications" || true; \
	fi

# Release build and every measurement of bench/, written to bench/results.md.
BENCH_PACKAGES := libbenchmark-dev
bench: deps
	@$(MAKE) --no-print-directory install-packages PACKAGES="$(BENCH_PACKAGES)"
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release
	cmake --build build-bench -j $(JOBS) --target bench_programs
	bench/run.sh build-bench

clean:
	rm -rf $(BUILD) build-bench build-fuzz build-asan $(DEB_WORK)
