#!/bin/sh
# Makes the pictures of README.md and docs/ with the real solmek from the sample files in
# examples/: each picture is the first page of a PDF report, rendered by pdftoppm.
# Usage: make-doc-pictures.sh [OUTPUT_DIR]   (default docs/images; SOLMEK names the program,
# default build/report/run/solmek). The test DocPicturesAreCurrent runs it into the build tree
# and compares the pixels with the committed pictures.
set -eu
cd "$(dirname "$0")/.."
solmek=${SOLMEK:-build/report/run/solmek}
out=${1:-docs/images}
# 80 dpi keeps a page at 662 x 936 pixels, readable and about 100 KB.
dpi=80
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The clock is set by libfaketime preloaded (the faketime command would leave a semaphore
# behind when a run is killed, which trips a later process of the same number); as the tests
# set it: its thread-safe build, the monotonic clock and the file times left alone.
faketime=$(ls /usr/lib/*/faketime/libfaketimeMT.so.1 | head -n 1)

# One run: the picture's name, then the options after the sample files. The clock, the time
# zone, the locale and the paper are fixed, so the same program gives the same picture.
picture() {
  name=$1
  shift
  if ! TZ=UTC LC_ALL=C PAPERSIZE=a4 FAKETIME="@2026-12-14 08:30:00" \
    FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1 LD_PRELOAD="$faketime" "$solmek" \
    /C examples/PERSONAL.APP /T examples/RTM.DAT "$@" /F "$work/$name.pdf" \
    </dev/null >"$work/$name.log" 2>&1; then
    cat "$work/$name.log"
    echo "make-doc-pictures: solmek $* failed" >&2
    exit 1
  fi
  pdftoppm -png -r "$dpi" -singlefile "$work/$name.pdf" "$out/$name"
}

picture example-month /B 12/14/26 /M /G   # the sample month, as the main job writes it
picture pdf-monthly /B 12/14/26 /M        # the same month in plain characters
picture pdf-daily /B 12/16/26 /D /G       # the full day of the sample
picture pdf-weekly /B 12/14/26 /W /G      # the sample week
