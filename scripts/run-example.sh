#!/bin/sh
# The main job: builds solmek and prints a report of the sample calendar in examples/.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
./build/report/run/solmek /?
