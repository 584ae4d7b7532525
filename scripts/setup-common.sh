# Shared by run.sh and test.sh: installs what is missing, then configures and builds.
# shellcheck shell=bash

TAMO_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-serialport-dev qt6-tools-dev qt6-l10n-tools libgl-dev
    libpugixml-dev libxml2-utils libgtest-dev libgmock-dev libbenchmark-dev
    libbackward-cpp-dev libdw-dev poppler-utils
    fonts-noto-cjk locales ser2net socat xvfb xauth ccache
    dpkg-dev file desktop-file-utils appstream
)

tamo_install_missing() {
    local missing=()
    local pkg
    for pkg in "${TAMO_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        local sudo=""
        if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
        export DEBIAN_FRONTEND=noninteractive
        $sudo apt-get update -qq
        $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    fi
    # Wire numbers are tested under a German locale as well.
    if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
        local sudo=""
        if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
        if [ -f /etc/locale.gen ]; then
            $sudo sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
            grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
            $sudo locale-gen >/dev/null
        fi
    fi
}

tamo_build() {
    local dir="$1"
    shift
    local launcher=()
    if command -v ccache >/dev/null 2>&1; then
        # Checkouts side by side share one cache: paths below their common parent are hashed relative.
        export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$TAMO_ROOT")}"
        export CCACHE_NOHASHDIR=1
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S "$TAMO_ROOT" -B "$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
    cmake --build "$dir" --parallel "$(nproc)"
}
