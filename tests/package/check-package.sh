#!/usr/bin/env bash
# Builds the Debian packages of a build folder, checks what they hold and declare, unpacks them into a
# throwaway root and runs the installed programs from there on a copy of the installed demonstration.
# usage: check-package.sh BUILD_DIR
set -euo pipefail
BUILD_DIR="$(cd "${1:?usage: check-package.sh BUILD_DIR}" && pwd)"

work="$(mktemp -d /tmp/kvd-package.XXXXXX)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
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
for dependency in libqt6widgets6 libqt6multimedia6 libqt6printsupport6 libqt6sql6 libsane1 libsndfile1 \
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
    usr/share/icons/hicolor/scalable/apps/kvd.svg usr/share/metainfo/org.norvane.kvd.metainfo.xml \
    usr/share/man/man1/kvd.1.gz usr/share/man/man1/kvd-cli.1.gz
expect_files "$demo" usr/share/kvd/demo/program/kvd.ini usr/share/kvd/demo/program/KVD32B.MDB \
    usr/share/kvd/demo/program/scndclnt.mdb usr/share/kvd/demo/program/KVDB.TXT \
    usr/share/kvd/demo/program/scans/sheet-1.png usr/share/kvd/demo/data/DATA401.KVD \
    usr/share/kvd/content/scoring/KVDB.TXT
dpkg-deb --contents "$program" | grep -q 'usr/share/kvd/' && fail "the program package holds the demonstration"

step "removal leaves users' folders alone"
# dpkg removes what a package lists and runs its maintainer scripts: with no scripts and every file under
# /usr, removing the packages cannot touch a user's program or data folder.
for package in "$program" "$demo"; do
    scripts="$(dpkg-deb --ctrl-tarfile "$package" | tar -t | grep -E '(pre|post)(inst|rm)$' || true)"
    [ -z "$scripts" ] || fail "$(basename "$package") has maintainer scripts: $scripts"
    outside="$(dpkg-deb --contents "$package" | awk '{print $6}' | grep -Ev '^\./(usr/.*)?$' || true)"
    [ -z "$outside" ] || fail "$(basename "$package") installs outside /usr: $outside"
done

step "unpack"
root="$work/root"
dpkg -x "$program" "$root"
dpkg -x "$demo" "$root"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/usr/share/applications/kvd.desktop" || fail "the desktop entry is not valid"
else
    echo "desktop-file-validate is not installed: the desktop entry is not validated"
fi
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/org.norvane.kvd.metainfo.xml" ||
    fail "the AppStream description is not valid"
for page in kvd kvd-cli; do
    zcat "$root/usr/share/man/man1/$page.1.gz" | grep -q '^\.TH "\?'"${page^^}" || fail "no manual page for $page"
done
zcat "$root/usr/share/man/man1/kvd.1.gz" | grep -q 'program\\-dir' || fail "the manual page of kvd lacks --program-dir"
zcat "$root/usr/share/man/man1/kvd-cli.1.gz" | grep -q '^  --record N$' ||
    fail "the manual page of kvd-cli lacks the options of its commands"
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
step "first start of the unpacked kvd as a new user, in a private X server"
# An empty home and no environment beyond the display: the program folder window must appear, and two key
# presses (Enter on "Set Up the Demonstration", Enter on the box that says what it is) reach the main menu of
# the demonstration. The second start goes there at once.
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
display=":$(head -1 "$work/display")"
DISPLAY="$display" openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    DISPLAY="$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
home="$work/home"
mkdir -m 0700 "$home"
# Run as root, the test plays the new user as the unprivileged user nobody, so file modes count as they do for
# a real user; the unpacked packages and the home must then be reachable for it.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown 65534:65534 "$home"
    chmod 0755 "$work"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
# A sanitizer build keeps its checks, but not the leak check, whose suppressions file the user may not read;
# the other tests check for leaks.
sanitizer=()
if [ -n "${ASAN_OPTIONS:-}" ]; then sanitizer+=("ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0"); fi
new_user() {
    "${as_user[@]}" env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 DISPLAY="$display" \
        KVD_QUIT_AFTER_STARTUP=1 "${sanitizer[@]}" "$@"
}
press_enter_in() { # window title
    local window
    window="$(DISPLAY="$display" timeout 60 xdotool search --sync --onlyvisible --name "^$1\$" | head -1)" ||
        fail "no window \"$1\" appeared"
    DISPLAY="$display" xdotool windowactivate --sync "$window" key --delay 50 Return
}
new_user timeout 180 "$root/usr/bin/kvd" >"$work/first.out" 2>"$work/first.err" &
first=$!
press_enter_in "Norvane Program Folder"
press_enter_in "Demonstration"
status=0
wait "$first" || status=$?
[ "$status" -eq 0 ] || fail "the first start did not reach the main menu (status $status): $(cat "$work/first.err")"
ready="main menu ready: $home/.local/share/kvd/program, 7 clients"
grep -qxF "$ready" "$work/first.out" || fail "the first start: $(cat "$work/first.out")"
grep -qF "$home/.local/share/kvd/program" "$home/.config/kvd/kvd.conf" || fail "the choice was not remembered"
modes="$(stat -c %a "$home/.local/share/kvd/program" "$home/.local/share/kvd/data" "$home/.local/share/kvd/data/DATA401.KVD")"
[ "$(echo $modes)" = "700 700 600" ] || fail "the copy of the demonstration is not private: $(echo $modes)"
status=0
new_user timeout 60 "$root/usr/bin/kvd" >"$work/second.out" 2>"$work/second.err" || status=$?
[ "$status" -eq 0 ] || fail "the second start did not reach the main menu (status $status): $(cat "$work/second.err")"
grep -qxF "$ready" "$work/second.out" || fail "the second start: $(cat "$work/second.out")"

echo "packages checked: $(basename "$program") $(basename "$demo")"
