# KARVO Sela V2: build, run and test.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
# Ninja and ccache where the machine has them; neither is needed.
CMAKE_GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja") \
    $(shell command -v ccache >/dev/null 2>&1 && echo "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache")

.PHONY: run build test bench tsan stress fuzz screenshots clean

# The program and what it runs or installs with; the tests build in `make test`.
build:
	tools/bootstrap
	cmake -S . -B build $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release
	cmake --build build -j $(JOBS) --target sela sela-send supported-device-present desktop_icons package_docs
	cp -r res/. build/bin/

run: build
	@if [ -z "$${SELA_HID+x}" ] && ! build/bin/supported-device-present; then \
	    echo "No supported device can be opened: running on the virtual devices (SELA_HID=virtual)."; \
	    export SELA_HID=virtual; \
	fi; \
	if [ -n "$$DISPLAY" ]; then \
	    cd build/bin && ./sela; \
	else \
	    echo "No display: running under Xvfb and saving the window as build/screenshot.png."; \
	    cd build/bin && SELA_SCREENSHOT=$(CURDIR)/build/screenshot.png \
	        xvfb-run -a -s "-screen 0 1920x1080x24" ./sela; \
	fi

test:
	tools/bootstrap --test
	cmake -S . -B build-test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DSELA_SANITIZE=ON
	cmake --build build-test -j $(JOBS)
	cd build-test && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	    ctest --output-on-failure -j $(JOBS)

bench:
	tools/bootstrap --test
	cmake -S . -B build-bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release
	cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bench/bench_*; do [ -x "$$b" ] && { echo "== $$b"; "$$b"; } || true; done

# The suites labelled threaded, built and run alone under ThreadSanitizer.
tsan:
	tools/bootstrap --test
	cmake -S . -B build-tsan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DSELA_TSAN=ON
	cmake --build build-tsan -j $(JOBS) --target threaded_tests
	cd build-tsan && TSAN_OPTIONS=suppressions=$(CURDIR)/tests/platform/audio/tsan.supp \
	    ctest --output-on-failure -j $(JOBS) -L threaded

# What `make test` runs, then what `make tsan` runs, each three times with every core busy.
stress:
	tools/bootstrap --test
	JOBS=$(JOBS) tools/stress-test
	JOBS=$(JOBS) tools/stress-test --tsan

# The fuzz targets (clang with libFuzzer, ASan and UBSan), each run FUZZ_SECONDS, then a thousand
# kills of saves in progress; a failing input is left under build-fuzz/artifacts/.
fuzz:
	tools/bootstrap --fuzz
	CC=clang CXX=clang++ cmake -S . -B build-fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug \
	    -DCMAKE_C_FLAGS=-O1 -DCMAKE_CXX_FLAGS=-O1 -DSELA_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) --target fuzz_targets test_profile_saves
	FUZZ_SECONDS=$(FUZZ_SECONDS) tools/run-fuzz

# The gallery: every page and tab of every device, every secondary window and a message box, in
# English and Chinese at 100 % and 150 %, drawn offscreen on the virtual devices into
# build/screenshots/; the README's pictures among them are copied to docs/gallery/. It is built
# in the tree of `make test`, whose skin lint draws the same pictures.
DOC_SHOTS := main-keyboard-lighting-en-100 main-mouse-keys-en-150 settings-window-zh-100 message-window-en-100
screenshots:
	tools/bootstrap --test
	cmake -S . -B build-test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DSELA_SANITIZE=ON
	cmake --build build-test -j $(JOBS) --target sela-gallery
	rm -rf build/screenshots
	build-test/tests/gallery/sela-gallery build/screenshots
	mkdir -p docs/gallery
	for shot in $(DOC_SHOTS); do cp build/screenshots/$$shot.png docs/gallery/; done

clean:
	rm -rf build build-test build-tsan build-bench build-fuzz
