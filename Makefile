# The two commands of the README: `make play` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
RUN := build/release/run
ARGS ?=

.PHONY: play test deps-play deps-test release debug fuzz bench clean

play: deps-play release
	cd $(RUN) && ./player $(ARGS)

test: deps-test release debug fuzz
	ctest --preset release -j $(JOBS)
	ctest --preset debug -j $(JOBS)
	ctest --preset fuzz

deps-play:
	@scripts/install-deps.sh play

deps-test:
	@scripts/install-deps.sh test

release:
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

debug:
	cmake --preset debug >/dev/null
	cmake --build --preset debug -j $(JOBS)

fuzz:
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)

bench: deps-test release
	@for b in build/release/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf build
