#!/usr/bin/env bash
# Lays out a demonstration program folder DIR/program and data folder DIR/data (kept when they exist).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${KVD_BUILD_DIR:-$ROOT/build}"
DEMO="${1:?usage: make-demo.sh DIR}"

mkdir -p "$DEMO/program" "$DEMO/data"
"$BUILD_DIR/src/kvd-cli" create-databases --program-dir "$DEMO/program"
if [ ! -e "$DEMO/program/kvd.ini" ]; then
    printf '[Path]\r\nFilePath=%s\r\nSndPath=%s\r\n[Settings]\r\nNumLock=True\r\nPrintDOS=True\r\n' \
        "../data" "sounds" >"$DEMO/program/kvd.ini"
fi
if [ ! -e "$DEMO/data/DATA401.KVD" ]; then
    "$BUILD_DIR/src/kvd-cli" create-demo-clients --data-dir "$DEMO/data"
fi
echo "Demonstration deployment ready in $DEMO"
