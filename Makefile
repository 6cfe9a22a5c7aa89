# The two commands of the README: `make play` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
RUN := build/release/run
ARGS ?=
# Seconds each fuzzer runs under `make fuzz-long`.
FUZZ_SECONDS ?= 600

.PHONY: play test deps release debug fuzz fuzz-long bench clean

play: deps release
	cd $(RUN) && ./player $(ARGS)

test: deps release debug fuzz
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

# Every fuzzer in turn for FUZZ_SECONDS, corpora kept in build/fuzz (make fuzz-long FUZZ_SECONDS=3600).
fuzz-long: deps fuzz
	scripts/fuzz-long.sh $(FUZZ_SECONDS)

bench: deps release
	@for b in build/release/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf build
