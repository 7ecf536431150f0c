#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own. Layers, bottom to top:
#   records < core < scoring, sheet < reports < print, scanner < ui < entry, reportview < presentation, paperentry
#   < scanning, supervisor < app
# Folders of one rank do not include each other. kvd-cli (cli) sits on the layers without windows only.
set -euo pipefail
src="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../../src" && pwd)}"

rank() {
    case "$1" in
    records) echo 0 ;; core) echo 1 ;; scoring | sheet) echo 2 ;; reports) echo 3 ;; print | scanner) echo 4 ;; ui) echo 5 ;;
    entry | reportview) echo 6 ;; presentation | paperentry) echo 7 ;; scanning | supervisor) echo 8 ;; app) echo 9 ;;
    *) echo -1 ;;
    esac
}

allowed() { # folder included_folder
    local from="$1" to="$2"
    [ "$from" = "$to" ] && return 0
    if [ "$from" = cli ]; then
        case "$to" in records | core | scoring | sheet | reports | print | scanner) return 0 ;; *) return 1 ;; esac
    fi
    local a b
    a=$(rank "$from")
    b=$(rank "$to")
    [ "$a" -ge 0 ] && [ "$b" -ge 0 ] && [ "$b" -lt "$a" ]
}

status=0
while IFS= read -r file; do
    relative="${file#"$src"/}"
    folder="${relative%%/*}"
    if [ "$folder" != cli ] && [ "$(rank "$folder")" -lt 0 ]; then
        echo "$relative: the folder $folder is no known layer (add it to tests/layers/check-layers.sh)"
        status=1
        continue
    fi
    while IFS= read -r header; do
        case "$header" in */*) ;; *) continue ;; esac # a header beside the file
        target="${header%%/*}"
        if ! allowed "$folder" "$target"; then
            echo "$relative includes \"$header\": the $folder layer may not include the $target layer"
            status=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find "$src" -mindepth 2 -type f \( -name '*.cpp' -o -name '*.h' \) | sort)

[ "$status" -eq 0 ] && echo "every include keeps to its layer"
exit "$status"
