#!/usr/bin/env bash
# Installs what the program needs, builds it, lays out the demonstration program folder and starts kvd on it.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages $BUILD_PACKAGES $RUN_PACKAGES
build_project
private_runtime_dir
"$ROOT/scripts/make-demo.sh" "$ROOT/demo"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: start kvd from a desktop session (or under xvfb-run)." >&2
    exit 1
fi
KVD_PROGRAM_DIR="$ROOT/demo/program" exec "$BUILD_DIR/src/kvd"
