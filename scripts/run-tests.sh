#!/bin/sh
# Every test: installs what is needed, then builds and runs the whole suite four ways, each
# with warnings as errors: the normal build (g++), the g++ Release build that packagers use,
# the same suite with the address and undefined-behaviour sanitizers, and a clang build with
# clang-tidy.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/lint.sh
jobs=$(nproc)

# The exports of calendar programs: their tests skip without them (a fresh clone), but whoever
# sets SOLMEK_SHARED_ICS_DIR says they are there, and then a missing folder fails the run.
if [ -n "${SOLMEK_SHARED_ICS_DIR:-}" ]; then
  set -- -DSOLMEK_SHARED_ICS_DIR="$SOLMEK_SHARED_ICS_DIR" -DSOLMEK_REQUIRE_SHARED_ICS=ON
else
  set -- -DSOLMEK_REQUIRE_SHARED_ICS=OFF
fi

./scripts/build.sh "$@"
(cd build && ctest --output-on-failure -j "$jobs")

cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DSOLMEK_WERROR=ON "$@" >/dev/null
cmake --build build-release -j "$jobs"
(cd build-release && ctest --output-on-failure -j "$jobs")

# The sanitizers: faketime preloads itself, so the runtime need not come first.
export ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Leaks of libraries that are not ours (fontconfig) are listed there; ours still fail.
export LSAN_OPTIONS="suppressions=$(pwd)/tests/lsan.supp:print_suppressions=0"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DSOLMEK_SANITIZE=ON \
  -DSOLMEK_WERROR=ON "$@" >/dev/null
cmake --build build-sanitize -j "$jobs"
(cd build-sanitize && ctest --output-on-failure -j "$jobs")
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS

# The clang build also runs clang-tidy on every source, with the checks of .clang-tidy as errors.
CC=clang CXX=clang++ cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=Release -DSOLMEK_WERROR=ON \
  -DCMAKE_CXX_CLANG_TIDY=clang-tidy "$@" >/dev/null
cmake --build build-clang -j "$jobs"
(cd build-clang && ctest --output-on-failure -j "$jobs")
