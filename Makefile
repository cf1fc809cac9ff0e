# make test   install what is missing, build with AddressSanitizer + UndefinedBehaviorSanitizer, run every test
# make run    install what is missing, build and start the editor (FILE=path opens a table)
# make bench  the benchmarks, in an optimised build
# make fuzz   ten minutes of fuzzing the file reader
.PHONY: deps test run bench fuzz clean

JOBS ?= $(shell nproc)
TEST_DIR := build/test
RELEASE_DIR := build/release
BENCH_DIR := build/bench
FILE ?=

deps:
	@bash scripts/install-deps

$(TEST_DIR)/build.ninja:
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
	  -DCMAKE_CXX_COMPILER=clang++ -DJMQ_SANITIZE=ON

test: deps $(TEST_DIR)/build.ninja
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 900

$(RELEASE_DIR)/build.ninja:
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DJMQ_TESTS=OFF

run: deps $(RELEASE_DIR)/build.ninja
	cmake --build $(RELEASE_DIR) -j $(JOBS)
	$(RELEASE_DIR)/mainwindow/jmq-editor $(FILE)

$(BENCH_DIR)/build.ninja:
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DJMQ_TESTS=OFF -DJMQ_BENCH=ON

bench: deps $(BENCH_DIR)/build.ninja
	cmake --build $(BENCH_DIR) -j $(JOBS)
	@for b in $(BENCH_DIR)/bench/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

fuzz: deps $(TEST_DIR)/build.ninja
	cmake --build $(TEST_DIR) -j $(JOBS) --target fuzz_reader
	mkdir -p build/fuzz-corpus
	$(TEST_DIR)/fuzz/fuzz_reader -max_total_time=600 -rss_limit_mb=2048 -timeout=10 \
	  build/fuzz-corpus fuzz/corpus

clean:
	rm -rf build
