#!/usr/bin/env bash
# Remakes the pictures of the user guide (docs/images/*.png) from the real program: runs the three journeys of
# tests/journeys/ against the built kvd in a private X server and keeps the windows they pass through, cropped
# to the window, as 8-bit PNG files. Build first (scripts/run-tests.sh or cmake --build build); needs the test
# packages of scripts/common.sh (Xvfb, openbox, xdotool, ImageMagick, CUPS, poppler-utils).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${KVD_BUILD_DIR:-$ROOT/build}"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/kvd-runtime.XXXXXX)}"
chmod 0700 "$XDG_RUNTIME_DIR"

for journey in paper onscreen scanning; do
    python3 "$ROOT/tests/journeys/journeys.py" "$journey" --kvd "$BUILD_DIR/src/kvd" --build-dir "$BUILD_DIR" \
        --make-demo "$ROOT/scripts/make-demo.sh" --cups-script "$ROOT/tests/print/cups-test-queue.sh" \
        --out "$BUILD_DIR/journeys" --docs "$ROOT/docs/images"
done
echo "Pictures in $ROOT/docs/images"
