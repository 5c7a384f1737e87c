# zefconf: the commands of the README, the package, the benchmarks, and the runs under the sanitizers and
# the fuzzer.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=
# How long `make fuzz` runs each fuzz target.
FUZZ_SECONDS ?= 60
# Warnings stop the build of those who change the code (make test, the sanitizer and fuzz runs; ON or OFF
# here for make build); a user's plain build and the package never stop on a newer compiler's new warning.
WERROR ?=
# What scripts/install-deps brings: building and running only (--build), or the developer tools as well
# (empty), which the targets of developers ask for.
DEPS ?= --build
# `make soak`: SOAK_SEEDS fault schedules from SOAK_SEED on (the clock's seconds unless given), SOAK_RUNS
# batch runs each, at 9600 and at 57600 baud.
SOAK_SEEDS ?= 3
SOAK_RUNS ?= 12
SOAK_PERCENT ?= 30
SOAK_SEED ?= $(shell date +%s)

SANITIZED = cmake -S . -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEF_WERROR=ON $(CMAKE_FLAGS)
# A finding ends the program with its report; a test that ends so fails.
ASAN_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1 \
           LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0 \
           UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
TSAN_ENV = TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/sanitizers/tsan.supp"

.PHONY: all deps configure build test test-asan test-tsan fuzz run bench soak deb deb-check clean

all: build

test test-asan test-tsan fuzz bench deb-check: DEPS =
test: WERROR = ON

deps:
	./scripts/install-deps $(DEPS)

# A build folder keeps the -Werror it was made with unless WERROR names one.
configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(if $(WERROR),-DZEF_WERROR=$(WERROR)) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Every test runs twice: under C and under a Russian locale, because numbers must never follow LC_NUMERIC.
test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen LC_ALL=C ctest --output-on-failure -j $(JOBS)
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen LC_ALL=ru_RU.UTF-8 ctest --output-on-failure -j $(JOBS)

# The whole suite once more, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	$(SANITIZED) -B $(BUILD)-asan -DZEF_SANITIZE=address,undefined
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && $(ASAN_ENV) QT_QPA_PLATFORM=offscreen LC_ALL=C ctest --output-on-failure -j $(JOBS)

# The suite with every threaded test in it, built with ThreadSanitizer.
test-tsan: deps
	$(SANITIZED) -B $(BUILD)-tsan -DZEF_SANITIZE=thread
	cmake --build $(BUILD)-tsan -j $(JOBS)
	cd $(BUILD)-tsan && $(TSAN_ENV) QT_QPA_PLATFORM=offscreen LC_ALL=C ctest --output-on-failure -j $(JOBS)

# The libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer), each for FUZZ_SECONDS.
fuzz: deps
	cmake -S . -B $(BUILD)-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEF_WERROR=ON -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DZEF_SANITIZE=address,undefined,fuzzer-no-link -DZEF_BUILD_TESTS=OFF \
	  -DZEF_BUILD_FUZZ=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD)-fuzz -j $(JOBS) --target zef_fuzz
	./scripts/run-fuzz $(BUILD)-fuzz $(FUZZ_SECONDS) $(JOBS)

run: build
	./scripts/run-demo $(BUILD)

# The line's soak at length; a failure prints the variables that replay its schedule.
soak: build
	for baud in 9600 57600; do \
	  ZEF_SOAK_SEED=$(SOAK_SEED) ZEF_SOAK_SEEDS=$(SOAK_SEEDS) ZEF_SOAK_RUNS=$(SOAK_RUNS) ZEF_SOAK_PERCENT=$(SOAK_PERCENT) \
	    ZEF_SOAK_BAUD=$$baud QT_QPA_PLATFORM=offscreen LC_ALL=C $(BUILD)/bin/e2e_shell --gtest_filter='Soak.*' || exit 1; \
	done

bench: deps
	cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEF_BUILD_BENCH=ON -DZEF_BUILD_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD)-bench -j $(JOBS)
	cd $(BUILD)-bench && for b in bin/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

# The Debian package zefconf_<version>_<arch>.deb in this folder: a user's build (no -Werror, no tests) with
# Debian's hardening flags, installed under /usr and packed by CPack.
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all
deb: deps
	$(DEB_FLAGS) CFLAGS="$$($(DEB_FLAGS) dpkg-buildflags --get CFLAGS) $$($(DEB_FLAGS) dpkg-buildflags --get CPPFLAGS)" \
	  CXXFLAGS="$$($(DEB_FLAGS) dpkg-buildflags --get CXXFLAGS) $$($(DEB_FLAGS) dpkg-buildflags --get CPPFLAGS)" \
	  LDFLAGS="$$($(DEB_FLAGS) dpkg-buildflags --get LDFLAGS)" \
	  cmake -S . -B $(BUILD)-deb -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
	  -DZEF_WERROR=OFF -DZEF_BUILD_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD)-deb -j $(JOBS)
	rm -f $(BUILD)-deb/zefconf_*.deb zefconf_*.deb
	cd $(BUILD)-deb && cpack -G DEB
	cp $(BUILD)-deb/zefconf_*.deb .

# The package checked with lintian (an error fails), desktop-file-validate and appstreamcli.
deb-check: deb
	./scripts/check-package zefconf_*.deb

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-asan $(BUILD)-tsan $(BUILD)-fuzz $(BUILD)-deb zefconf_*.deb
