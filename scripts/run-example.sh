#!/bin/sh
# The main job: builds solmek and prints a report of the sample calendar in examples/: a weekly
# report of the current week, written to a file and then shown.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
calendar=examples/PERSONAL.APP
if [ ! -f "$calendar" ]; then
  # No sample calendar in this checkout: an empty one still gives the framed pages.
  calendar=build/EMPTY.APP
  : > "$calendar"
fi
./build/report/run/solmek /C "$calendar" /W /F build/example-week.rpt </dev/null
cat build/example-week.rpt
