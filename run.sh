#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts Ruvola.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
install_packages "${RUNTIME_PACKAGES[@]}"
install_input_method_module
build release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
exec build/release/Ruvola "$@"
