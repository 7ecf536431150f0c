#!/usr/bin/env bash
# Installs what the program and its tests need, builds everything and runs every test.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages $BUILD_PACKAGES $RUN_PACKAGES $TEST_PACKAGES
build_project
private_runtime_dir
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" "$@"
