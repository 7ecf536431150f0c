#!/usr/bin/env bash
# Writes the manual pages kvd.1.gz and kvd-cli.1.gz into OUT_DIR from the programs' own --help and --version
# (help2man), so the help stays their one source. The page of kvd-cli adds the help of each of its commands.
# usage: make-man-pages.sh OUT_DIR KVD KVD_CLI
set -euo pipefail
out="${1:?usage: make-man-pages.sh OUT_DIR KVD KVD_CLI}"
kvd="${2:?}"
cli="${3:?}"
command -v help2man >/dev/null || { echo "help2man is needed for the manual pages: apt-get install help2man" >&2; exit 1; }
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Text as roff without filling: backslashes kept, lines that would read as requests guarded.
as_roff() { sed -e 's/\\/\\e/g' -e "s/^\([.']\)/\\\\\&\1/"; }

{
    echo "[COMMANDS IN DETAIL]"
    for command in $("$cli" --help | sed -n 's/^  \([a-z][a-z-]*\)  .*/\1/p'); do
        echo ".SS $command"
        echo ".nf"
        "$cli" "$command" --help | as_roff
        echo ".fi"
    done
} >"$work/kvd-cli.h2m"

# kvd answers --help and --version before it looks for a display.
env -u DISPLAY -u WAYLAND_DISPLAY help2man --no-info --section=1 \
    --name="give the self-report risk questionnaire and print its reports" --output="$work/kvd.1" "$kvd"
help2man --no-info --section=1 --name="program folders, reports and exports of kvd from the command line" \
    --include="$work/kvd-cli.h2m" --output="$work/kvd-cli.1" "$cli"
for page in kvd kvd-cli; do
    gzip -9n <"$work/$page.1" >"$out/$page.1.gz"
done
