#!/usr/bin/env bash
# Builds the demonstration deployment from content/ into DIR/program (program folder) and DIR/data (data disk).
# Running it again rebuilds the program folder and keeps the clients on the data disk. Narration clips are made
# when espeak-ng is installed; extra arguments go to the builder (for example --no-narration).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${KVD_BUILD_DIR:-$ROOT/build}"
DEMO="${1:?usage: make-demo.sh DIR [--no-narration]}"
shift

"$BUILD_DIR/src/kvd-cli" build-deployment --content "$ROOT/content" \
    --program-dir "$DEMO/program" --data-dir "$DEMO/data" "$@"

# Scanning without a scanner: the demonstration reads answer sheets from the folder program/scans, where the
# filled sheets of the first three demonstration clients wait (a sheet taken by a batch moves to scans/done).
if ! grep -q '^\[Scanner\]' "$DEMO/program/kvd.ini"; then
    printf '[Scanner]\r\nDevice=folder:scans\r\n' >>"$DEMO/program/kvd.ini"
fi
if [ ! -d "$DEMO/program/scans" ]; then
    mkdir -p "$DEMO/program/scans"
    for record in 1 2 3; do
        "$BUILD_DIR/src/kvd-cli" render-sheet --data-dir "$DEMO/data" --record "$record" --seed "$record" \
            --out "$DEMO/program/scans/sheet-$record.png" >/dev/null
    done
fi
echo "Demonstration deployment ready in $DEMO"
