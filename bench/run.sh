#!/usr/bin/env bash
# Installs what is missing, builds a release Ruvola and the bare window it is
# measured against, with the same compiler and build type, then prints the
# figures.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
install_packages "${RUNTIME_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"

build bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:FILEPATH=//p' build/bench/CMakeCache.txt)
cmake -S bench/bare -B build/bench-bare -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_COMPILER="$compiler" >/dev/null
cmake --build build/bench-bare

exec /usr/bin/python3 bench/bench.py --ruvola build/bench/Ruvola --bare build/bench-bare/bare "$@"
