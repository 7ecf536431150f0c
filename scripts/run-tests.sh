#!/usr/bin/env bash
# Installs what the program and its tests need, builds everything and runs every test; then the same suite
# built with the sanitizers, and every fuzzer for a few seconds.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages $BUILD_PACKAGES $RUN_PACKAGES $TEST_PACKAGES
build_project
private_runtime_dir
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" "$@"

# Checked builds: the whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/, then every fuzz target for a few seconds on its seeds (scripts/fuzz.sh; KVD_FUZZ_SECONDS sets
# the time each). Any sanitizer report, crash or hang fails the command.
cmake -S "$ROOT" -B "$ROOT/build-asan" -G Ninja -DKVD_WERROR="${KVD_WERROR:-ON}" -DKVD_SANITIZE=ON >/dev/null
cmake --build "$ROOT/build-asan" -j"$(nproc)"
ASAN_OPTIONS="halt_on_error=1:detect_leaks=1" \
    UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    LSAN_OPTIONS="suppressions=$ROOT/tests/sanitizer-suppressions.txt:print_suppressions=0" \
    ctest --test-dir "$ROOT/build-asan" --output-on-failure -j"$(nproc)" "$@"
"$ROOT/scripts/fuzz.sh" "${KVD_FUZZ_SECONDS:-5}"
