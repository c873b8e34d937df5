#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts Ruvola.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
install_packages "${RUNTIME_PACKAGES[@]}"
build release -DCMAKE_BUILD_TYPE=Release
exec build/release/Ruvola "$@"
