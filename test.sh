#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every
# test, unit and end-to-end, under a private X server.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
install_packages "${RUNTIME_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
build test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUVOLA_WERROR=ON

# The in-process tests draw real windows; the end-to-end tests start
# X servers of their own.
display_file=$(mktemp)
Xvfb -displayfd 4 -noreset -screen 0 1280x1024x24 4>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null; rm -f "$display_file"' EXIT
for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
done
export DISPLAY=":$(head -n 1 "$display_file")"

ctest --test-dir build/test --output-on-failure --parallel "$(nproc)" "$@"
