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
echo "Demonstration deployment ready in $DEMO"
