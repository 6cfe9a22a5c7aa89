# The two commands of the README: `make play` and `make test`. Both install what is missing first.
# `make windows` cross-builds the shipped programs for 64-bit Windows into build/windows/run and zips them
# into build/windows/tvkwin-VERSION-windows-x64.zip.
# `make arm64` cross-builds them for 64-bit ARM Linux into build/arm64/run, checked under qemu by `make test`.
# `make checksums` writes the generated data's checksums from the release build into tests/content.
# `make deb` builds the Debian packages (`make deb-arm64` the arm64 one); `make check-deb` installs them
# into a throwaway Debian root.
JOBS ?= $(shell nproc)
RUN := build/release/run
ARGS ?=
# Seconds each fuzzer runs under `make fuzz-long`, and the executions that end it sooner (0: none).
FUZZ_SECONDS ?= 600
FUZZ_RUNS ?= 0

WEB_PORT ?= 8000
# The address `make web-serve` listens on: HOST=0.0.0.0 (or WEB_HOST=) serves the page to the
# local network. Only a HOST given on the command line counts: some shells set one of their own.
WEB_HOST ?= $(if $(filter command line,$(origin HOST)),$(HOST),127.0.0.1)

# The tests of the cross builds (the page, Windows, arm64, the package), by their names. Each
# refuses a build older than its sources; web, windows and arm64 mark the time of a finished build
# in build/.made-TARGET for that (tests/support/cross_build_fresh.sh).
CROSS_TESTS := ^(web|windows|arm64|deb)_

.PHONY: play test deps-play deps-test deps-web deps-windows deps-arm64 deps-deb deps-deb-arm64 deps-check-deb libs-background release debug portable fuzz tsan fuzz-long web web-serve windows arm64 checksums deb deb-arm64 check-deb bench clean frame-hashes format dist

play: deps-play release
	cd $(RUN) && ./player $(ARGS)

# The native builds and tests first, while the cross targets' libraries build in the background;
# then the cross builds and their tests. Everything a test needs is installed or built first, so
# that a test that finds a tool or a build missing fails, naming it, where a developer's own ctest
# skips it (TVK_TOOLS_REQUIRED, tests/support/skip.sh).
test: export TVK_TOOLS_REQUIRED := 1
test: deps-test libs-background release debug portable fuzz tsan
	ctest --preset release -j $(JOBS) -E '$(CROSS_TESTS)'
	ctest --preset debug -j $(JOBS)
	ctest --preset portable -j $(JOBS)
	ctest --preset fuzz -j $(JOBS)
	ctest --preset tsan -j $(JOBS)
	$(MAKE) web windows arm64 deb deb-arm64
	ctest --preset release -j $(JOBS) -R '$(CROSS_TESTS)'

deps-play:
	@scripts/install-deps.sh play

deps-test:
	@scripts/install-deps.sh test

# Each target installs what it needs and nothing more (scripts/install-deps.sh).
deps-web deps-windows deps-arm64 deps-deb deps-deb-arm64 deps-check-deb: deps-%:
	@scripts/install-deps.sh $*

# The page's and Windows' libraries, built at the lowest priority so that they take only what the
# native builds and tests leave idle; `make web` and `make windows` wait for them (the script holds
# a lock per target) and build again whatever failed there. They end with the make that started
# them ($$PPID), so a failed or interrupted `make test` leaves none running. Output: build/libs-*.log.
libs-background: deps-test
	@mkdir -p build
	@for target in web windows; do \
		JOBS=$(JOBS) scripts/run-while.sh $$PPID nice -n 19 scripts/build-libs.sh $$target \
			> build/libs-$$target.log 2>&1 & \
	done

release:
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

debug:
	cmake --preset debug >/dev/null
	cmake --build --preset debug -j $(JOBS)

# The vector loops through SIMDe's portable C, the path of processors other than x86: what their tests
# and the frame hashes check there (ctest --preset portable).
portable:
	cmake --preset portable >/dev/null
	cmake --build --preset portable -j $(JOBS)

fuzz:
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)

# ThreadSanitizer: only what the tests of the threads that play sound need (the music device, the
# sound library, the plug-in), which `ctest --preset tsan` runs on the headless backend's output.
tsan:
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j $(JOBS)

# The page in build/web: the libraries for WebAssembly (built once, then cached), part2.dat and the
# icons from the native content and icon tools, the player compiled with emscripten.
web: deps-web
	JOBS=$(JOBS) scripts/build-libs.sh web
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target show_archive plugin_carried make_icon
	cmake --preset web >/dev/null
	cmake --build --preset web -j $(JOBS)
	@touch build/.made-web

web-serve: web
	@echo "the show: http://$(WEB_HOST):$(WEB_PORT)/"
	python3 -m http.server $(WEB_PORT) --bind $(WEB_HOST) --directory build/web

# Every fuzzer in turn for FUZZ_SECONDS or FUZZ_RUNS executions, corpora kept in build/fuzz
# (make fuzz-long FUZZ_SECONDS=3600 FUZZ_RUNS=10000000; FUZZERS="pak_open mixer" picks some).
fuzz-long: deps-test fuzz
	FUZZ_RUNS=$(FUZZ_RUNS) scripts/fuzz-long.sh $(FUZZ_SECONDS) $(FUZZERS)

# The data files come from the native build's content tools; the libraries from scripts/build-libs.sh.
# The build ends with the zip, build/windows/tvkwin-VERSION-windows-x64.zip (package/windows/make_zip.sh).
windows: deps-windows release
	JOBS=$(JOBS) scripts/build-libs.sh windows
	cmake --preset windows >/dev/null
	cmake --build --preset windows -j $(JOBS)
	@ls build/windows/tvkwin-*-windows-x64.zip
	@touch build/.made-windows

# The data files come from the native build; the :arm64 libraries from Debian's multiarch packages.
arm64: deps-arm64 release
	cmake --preset arm64 >/dev/null
	cmake --build --preset arm64 -j $(JOBS)
	@touch build/.made-arm64

# After a change meant to change what either show draws: both shows' recorded frame hashes anew (the
# player's one frame in 250 at its default 60 fps, the plug-in's one in 15 at 30 fps). Each frame
# whose hash changed is printed first, for the review the change needs.
frame-hashes: release
	cd $(RUN) && ./player --frame-hashes 250 > $(CURDIR)/tests/show/frame_hashes.txt.new
	scripts/expected-replace.sh frames tests/show/frame_hashes.txt tests/show/frame_hashes.txt.new
	folder=$$(mktemp -d) && cd $$folder && \
		$(CURDIR)/$(RUN)/part1-host --capture out --fps 30 --frame-hashes 15 > $(CURDIR)/tests/plugin/frame_hashes.txt.new; \
		status=$$?; rm -rf $$folder; exit $$status
	scripts/expected-replace.sh frames tests/plugin/frame_hashes.txt tests/plugin/frame_hashes.txt.new

# After a change meant to change the generated data (its checks compare with this file); each
# member whose checksum changed is printed first.
checksums: release
	tests/content/content_checksums.sh write build/release > tests/content/checksums.txt.new
	scripts/expected-replace.sh sums tests/content/checksums.txt tests/content/checksums.txt.new

# The Debian packages tvkwin and tvkwin-data in build/deb, by dpkg-buildpackage from debian/.
# The release tarball build/tvkwin-VERSION.tar.xz of the tracked files (in a tree without git, of
# every file but build/), which `make deb` builds the packages from.
dist:
	@scripts/make-dist.sh

deb: deps-deb
	scripts/build-deb.sh

# tvkwin for arm64 in build/deb-arm64, cross-built; its data package is the architecture-all one.
deb-arm64: deps-deb-arm64
	scripts/build-deb.sh arm64

# The packages installed with apt into a throwaway Debian 12 root, both programs played there.
check-deb: deps-check-deb deb
	scripts/check-deb.sh build/deb

# Every C and C++ file of the tree as clang-format writes it (the check in `make test` compares).
format:
	scripts/tree-files.sh . | grep -E '\.(c|cc|cpp|h|hpp)$$' | xargs -d '\n' clang-format -i

bench: deps-test release
	@for b in build/release/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf build
