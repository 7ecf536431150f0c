#!/usr/bin/env bash
# Builds the fuzz targets with clang (build-fuzz/) and runs each on its seed corpus for SECONDS seconds
# (default 5). Fails on the first crash, hang, leak or sanitizer report; the input that caused it is kept in
# build-fuzz/findings/<fuzzer>/. New inputs the fuzzers find go to build-fuzz/corpus/<fuzzer>/, not into the
# committed seeds.
#   scripts/fuzz.sh [SECONDS] [FUZZER...]     e.g. scripts/fuzz.sh 600 sheetfile inifile
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
FUZZ_DIR="${KVD_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
SECONDS_EACH="${1:-5}"
shift || true

cmake -S "$ROOT" -B "$FUZZ_DIR" -G Ninja -DKVD_FUZZ=ON -DKVD_WERROR="${KVD_WERROR:-ON}" \
    -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$FUZZ_DIR" -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 LC_ALL=C.UTF-8
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/kvd-runtime.XXXXXX)}"
chmod 0700 "$XDG_RUNTIME_DIR"
# Qt's own libraries are not instrumented: leaks they keep until exit are not the program's (see
# tests/sanitizer-suppressions.txt).
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$ROOT/tests/sanitizer-suppressions.txt:print_suppressions=0"

fuzzers=("$@")
if [ ${#fuzzers[@]} -eq 0 ]; then
    for corpus in "$ROOT"/fuzz/corpus/*/; do fuzzers+=("$(basename "$corpus")"); done
fi

dictionary_of() {
    case "$1" in
        clientfile) echo clientfile.dict ;;
        inifile) echo inifile.dict ;;
        scoringkeys | reporttext | paragraphs) echo datafile.dict ;;
        contentfiles | questiontable) echo tsv.dict ;;
        wavefile) echo wavefile.dict ;;
    esac
}

for fuzzer in "${fuzzers[@]}"; do
    work="$FUZZ_DIR/corpus/$fuzzer"
    findings="$FUZZ_DIR/findings/$fuzzer"
    mkdir -p "$work" "$findings"
    options=(-max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2560 -max_len=65536
             -artifact_prefix="$findings/" -print_final_stats=0)
    dictionary="$(dictionary_of "$fuzzer")"
    [ -n "$dictionary" ] && options+=(-dict="$ROOT/fuzz/$dictionary")
    echo "== fuzz_$fuzzer for ${SECONDS_EACH}s"
    "$FUZZ_DIR/fuzz/fuzz_$fuzzer" "${options[@]}" "$work" "$ROOT/fuzz/corpus/$fuzzer" 2>"$FUZZ_DIR/$fuzzer.log" || {
        tail -n 60 "$FUZZ_DIR/$fuzzer.log"
        echo "fuzz_$fuzzer failed; its input is in $findings" >&2
        exit 1
    }
    grep -E "^(Done|#[0-9]+ *DONE)" "$FUZZ_DIR/$fuzzer.log" | tail -n 1 || true
done
