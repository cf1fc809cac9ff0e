# make test   install what is missing, build with AddressSanitizer + UndefinedBehaviorSanitizer, run every test
# make run    install what is missing, build and start the editor (FILE=path opens a table)
# make deb    install what is missing, build the Debian package (build/deb/jmq-editor_*.deb)
# make bench  the benchmarks, in an optimised build
# make fuzz   ten minutes of fuzzing the file reader
# make tsan   the tests of what threads share (the line store, the recovery copy) under ThreadSanitizer
#
# Each command configures its build folder every time (under a second once it exists), so
# that the settings below reach folders made by an older version of this file.
.PHONY: deps test tsan run deb bench fuzz clean configure-test

JOBS ?= $(shell nproc)
TEST_DIR := build/test
RELEASE_DIR := build/release
DEB_DIR := build/deb
BENCH_DIR := build/bench
TSAN_DIR := build/tsan
# The tests that share lines between threads, by the names of their suites: the snapshots of
# the line store and the line buffer, and the recovery copy written from one on a thread of its
# own (every suite whose name starts with Recovery, and the copies that earlier runs left).
TSAN_TESTS := ^(LineStore|StoredLine|LineBuffer|Recovery|LeftEdits)
FILE ?=
# More settings for the package's build. CI adds the tests and benchmarks with warnings as
# errors, so that one g++ build compiles everything and also yields the package.
DEB_CMAKE_ARGS ?=
# Debian's hardening flags, as a Debian package build would pass them.
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get

deps:
	@bash scripts/install-deps

configure-test: deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
	  -DCMAKE_CXX_COMPILER=clang++ -DJMQ_SANITIZE=ON -DBUILD_TESTING=ON \
	  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON

test: configure-test
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 900

# ThreadSanitizer and AddressSanitizer exclude each other, so this is a build folder of its own.
# Only the two test programs that hold these tests are built; --no-tests=error fails the run
# when the selection finds nothing.
tsan: deps
	cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
	  -DCMAKE_CXX_COMPILER=clang++ -DJMQ_TSAN=ON -DBUILD_TESTING=ON \
	  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
	cmake --build $(TSAN_DIR) -j $(JOBS) --target test_editor_model test_mainwindow
	cd $(TSAN_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 900 --no-tests=error -R '$(TSAN_TESTS)'

run: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)
	$(RELEASE_DIR)/mainwindow/jmq-editor $(FILE)

deb: deps
	cmake -S . -B $(DEB_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ \
	  -DBUILD_TESTING=OFF -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) CXXFLAGS) $$($(DEB_FLAGS) CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)" $(DEB_CMAKE_ARGS)
	cmake --build $(DEB_DIR) -j $(JOBS)
	cd $(DEB_DIR) && cpack

bench: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DJMQ_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS)
	@for b in $(BENCH_DIR)/bench/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

fuzz: configure-test
	cmake --build $(TEST_DIR) -j $(JOBS) --target fuzz_reader
	mkdir -p build/fuzz-corpus
	$(TEST_DIR)/fuzz/fuzz_reader -max_total_time=600 -rss_limit_mb=2048 -timeout=10 \
	  build/fuzz-corpus fuzz/corpus

clean:
	rm -rf build
