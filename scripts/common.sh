# Shared by the set-up scripts: run as root or through sudo, install what is missing, build.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${KVD_BUILD_DIR:-$ROOT/build}"

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

BUILD_PACKAGES="cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite
    qt6-multimedia-dev libqt6opengl6-dev libsane-dev libsndfile1-dev libx11-dev sqlite3"
RUN_PACKAGES="fonts-liberation2 gstreamer1.0-plugins-good libsane1 libsndfile1 espeak-ng"
TEST_PACKAGES="xvfb openbox xdotool x11-utils x11-xserver-utils imagemagick poppler-utils sox
    pulseaudio pulseaudio-utils cups cups-client sane-utils clang-format
    dpkg-dev desktop-file-utils appstream help2man clang-14 libfuzzer-14-dev"

install_packages() {
    local wanted missing=()
    for wanted in "$@"; do
        dpkg-query -W -f='${Status}' "$wanted" 2>/dev/null | grep -q "install ok installed" || missing+=("$wanted")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
}

# Every script configures the build folder alike, so that running one after another rebuilds nothing. Warnings
# are errors by default; KVD_WERROR=OFF in the environment turns that off (and reconfigures the folder).
build_project() {
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DKVD_WERROR="${KVD_WERROR:-ON}" >/dev/null
    cmake --build "$BUILD_DIR" -j"$(nproc)"
}

private_runtime_dir() {
    export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/kvd-runtime.XXXXXX)}"
    chmod 0700 "$XDG_RUNTIME_DIR"
}
