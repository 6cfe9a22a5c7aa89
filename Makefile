# The two commands of the README: `make play` and `make test`. Both install what is missing first.
# `make windows` cross-builds the shipped programs for 64-bit Windows into build/windows/run and zips them.
JOBS ?= $(shell nproc)
RUN := build/release/run
ARGS ?=
WINDOWS_ZIP := build/windows/tvkwin-windows.zip

.PHONY: play test deps release debug fuzz bench clean windows

play: deps release
	cd $(RUN) && ./player $(ARGS)

test: deps release debug fuzz windows
	ctest --preset release -j $(JOBS)
	ctest --preset debug -j $(JOBS)
	ctest --preset fuzz

deps:
	@scripts/install-deps.sh

release:
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

debug:
	cmake --preset debug >/dev/null
	cmake --build --preset debug -j $(JOBS)

fuzz:
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)

# The data files come from the native build's content tools; the libraries from scripts/build-libs.sh.
windows: deps release
	JOBS=$(JOBS) scripts/build-libs.sh windows
	cmake --preset windows >/dev/null
	cmake --build --preset windows -j $(JOBS)
	rm -f $(WINDOWS_ZIP)
	cd build/windows/run && zip -q -r -X ../$(notdir $(WINDOWS_ZIP)) .
	@echo "$(WINDOWS_ZIP)"

bench: deps release
	@for b in build/release/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf build
