#!/usr/bin/env bash
# Pictures of the on-screen test at its largest text size (250 %), made by its window test from the
# demonstration content on offscreen screens of 1024 x 768, 1280 x 1024 and 1920 x 1080: for English and
# Spanish, the general instructions (<Language>-<screen>-250-instructions.png), the longest statement
# (...-longest.png) and the item that leaves the least room below its answers (...-tightest.png).
# Build the test first (cmake --build build --target presentation_tst_presentqa).
#   scripts/large-print-shots.sh [FOLDER]    # FOLDER defaults to build/large-print
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${KVD_BUILD_DIR:-$ROOT/build}"
OUT="${1:-$BUILD_DIR/large-print}"
mkdir -p "$OUT"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/kvd-runtime.XXXXXX)}"
chmod 0700 "$XDG_RUNTIME_DIR"

QT_QPA_PLATFORM=offscreen KVD_LARGE_PRINT_SHOTS="$(cd "$OUT" && pwd)" \
    "$BUILD_DIR/tests/presentation_tst_presentqa" statementsFitCommonScreens
echo "Pictures in $OUT"
