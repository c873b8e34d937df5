# Shared by run.sh and test.sh: the Debian packages and the build.

RUNTIME_PACKAGES=(
    cmake ninja-build g++
    qt6-base-dev qt6-multimedia-dev qt6-qpa-plugins
    fonts-ipafont-gothic
)

TEST_PACKAGES=(
    xvfb xdotool openbox
    dbus at-spi2-core python3-pyatspi python3-xlib python3-pil
    pulseaudio pulseaudio-utils
)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

# Only asks apt when something is missing, so a second run stays quick.
install_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build NAME CMAKE-ARGS...: configures once, then builds incrementally.
build() {
    local name=$1
    shift
    local dir="build/$name"
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S . -B "$dir" -G Ninja "$@"
    fi
    cmake --build "$dir" --parallel "$(nproc)"
}
