#!/usr/bin/env bash
# Builds the Debian packages of a build folder, checks what they hold and declare, unpacks them into a
# throwaway root and runs the installed programs from there on a copy of the installed demonstration.
# usage: check-package.sh BUILD_DIR
set -euo pipefail
BUILD_DIR="$(cd "${1:?usage: check-package.sh BUILD_DIR}" && pwd)"

work="$(mktemp -d /tmp/kvd-package.XXXXXX)"
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen
mkdir -m 0700 "$XDG_RUNTIME_DIR"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
step() {
    echo "== $*"
}

step "cpack"
cpack -G DEB -B "$work/out" --config "$BUILD_DIR/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack failed"; }
program="$(ls "$work"/out/kvd_*.deb)"
demo="$(ls "$work"/out/kvd-demo_*.deb)"

step "control fields"
info="$(dpkg-deb --field "$program" Package Architecture Depends)"
echo "$info"
grep -qx "Package: kvd" <<<"$info" || fail "the program package is not named kvd"
grep -q "^Architecture: $(dpkg --print-architecture)$" <<<"$info" || fail "wrong architecture"
for dependency in libqt6widgets6 libqt6multimedia6 libqt6printsupport6 libqt6sql6 libsane1 \
    libqt6sql6-sqlite fonts-liberation2 gstreamer1.0-plugins-good; do
    grep -Eq "^Depends:.*(^|[ ,])$dependency( |,|$)" <<<"$info" || fail "no dependency on $dependency"
done
demo_info="$(dpkg-deb --field "$demo" Package Architecture Depends)"
grep -qx "Package: kvd-demo" <<<"$demo_info" || fail "the demonstration package is not named kvd-demo"
grep -qx "Architecture: all" <<<"$demo_info" || fail "the demonstration is not architecture-independent"
grep -Eq "^Depends:.*kvd( |,|$)" <<<"$demo_info" || fail "the demonstration does not depend on kvd"

step "contents"
expect_files() {
    local package="$1" listing
    shift
    listing="$(dpkg-deb --contents "$package")"
    grep -v ' root/root ' <<<"$listing" && fail "$(basename "$package") holds files not owned by root"
    for file in "$@"; do
        grep -q " \./$file\$" <<<"$listing" || fail "$(basename "$package") lacks /$file"
    done
}
expect_files "$program" usr/bin/kvd usr/bin/kvd-cli usr/share/applications/kvd.desktop \
    usr/share/icons/hicolor/scalable/apps/kvd.svg
expect_files "$demo" usr/share/kvd/demo/program/kvd.ini usr/share/kvd/demo/program/KVD32B.MDB \
    usr/share/kvd/demo/program/scndclnt.mdb usr/share/kvd/demo/program/KVDB.TXT \
    usr/share/kvd/demo/program/scans/sheet-1.png usr/share/kvd/demo/data/DATA401.KVD \
    usr/share/kvd/content/scoring/KVDB.TXT
dpkg-deb --contents "$program" | grep -q 'usr/share/kvd/' && fail "the program package holds the demonstration"

step "unpack"
root="$work/root"
dpkg -x "$program" "$root"
dpkg -x "$demo" "$root"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/usr/share/applications/kvd.desktop" || fail "the desktop entry is not valid"
else
    echo "desktop-file-validate is not installed: the desktop entry is not validated"
fi
for binary in kvd kvd-cli; do
    readelf -d "$root/usr/bin/$binary" | grep -Eq 'R(UN)?PATH' && fail "$binary keeps a library search path"
done

step "kvd-cli from the unpacked root"
cli="$root/usr/bin/kvd-cli"
help="$("$cli" --help)" || fail "kvd-cli --help failed"
grep -q "^  export  " <<<"$help" || fail "kvd-cli --help does not list export: $help"
"$cli" report --help | grep -q "^  --record N" || fail "kvd-cli report --help does not describe --record"
kvdhelp="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/kvd" --help)" ||
    fail "kvd --help failed without a display"
grep -q "^Usage: kvd" <<<"$kvdhelp" || fail "kvd --help: $kvdhelp"
cp -r "$root/usr/share/kvd/demo" "$work/demo"
chmod -R u+w "$work/demo"
"$cli" report --program-dir "$work/demo/program" --data-dir "$work/demo/data" --record 1 >/dev/null
grep -q "CONFIDENTIAL REPORT" "$work/demo/program/REPORT.PRN" || fail "no report from the installed demonstration"
clients=$(($(stat -c %s "$work/demo/data/DATA401.KVD") / 253))
"$cli" export --program-dir "$work/demo/program" --data-dir "$work/demo/data" --csv "$work/scores.csv"
[ "$(wc -l <"$work/scores.csv")" -eq $((clients + 1)) ] || fail "the export does not hold $clients clients"

step "kvd from the unpacked root"
status=0
KVD_PROGRAM_DIR="$work/demo/program" KVD_QUIT_AFTER_STARTUP=1 timeout 120 "$root/usr/bin/kvd" || status=$?
[ "$status" -eq 0 ] || fail "kvd did not start on the installed demonstration (status $status)"
echo "packages checked: $(basename "$program") $(basename "$demo")"
