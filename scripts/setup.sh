# Shared by run.sh and test.sh: the Debian packages and the build.

RUNTIME_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-qpa-plugins
    libpulse-dev libsndfile1-dev
    fonts-ipafont-gothic
)

TEST_PACKAGES=(
    xvfb xdotool openbox
    dbus at-spi2-core python3-pyatspi python3-xlib python3-pil
    pulseaudio pulseaudio-utils sox
    ibus ibus-anthy
)

# The sound tests also run against PipeWire where it is installed. Only CI
# installs it: its packages enable PipeWire's user services for every user,
# and on a desktop that runs the PulseAudio daemon PipeWire can take over its
# sound at the next login.
PIPEWIRE_PACKAGES=(
    pipewire pipewire-pulse wireplumber
)

# What bench/run.sh needs beyond the program: its own X server, keys, screen
# grabs and a sound server.
BENCH_PACKAGES=(
    xvfb xdotool python3-xlib python3-pil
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

# A desktop on fcitx5 reaches Qt 6 programs only through this module. Nothing
# is installed on a desktop without fcitx5: the input method is the user's.
install_input_method_module() {
    if dpkg-query -W -f='${Status}' fcitx5 2>/dev/null | grep -q 'install ok installed'; then
        install_packages fcitx5-frontend-qt6
    fi
}

# build NAME CMAKE-ARGS...: configures when the arguments are new, then builds
# incrementally.
build() {
    local name=$1
    shift
    local dir="build/$name"
    local stamp="$dir/configured-with"
    if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$*" ]; then
        cmake -S . -B "$dir" -G Ninja "$@"
        printf '%s' "$*" >"$stamp"
    fi
    cmake --build "$dir" --parallel "$(nproc)"
}
