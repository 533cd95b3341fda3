#!/bin/sh
# Configures and builds into build/ with warnings as errors (extra arguments go to cmake).
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSOLMEK_WERROR=ON "$@" >/dev/null
cmake --build build -j "$(nproc)"
