#!/bin/sh
# The main job: builds solmek and prints a report of the sample calendar in examples/: a
# weekly report of the week of 14 December 2026 with its tasks, written to a file and shown,
# the month as a PDF with line-drawing frames, and a week of the sample iCalendar file as a
# UTF-8 text file.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
solmek=./build/report/run/solmek
sample="/C examples/PERSONAL.APP /T examples/RTM.DAT /B 12/14/26"
# shellcheck disable=SC2086
$solmek $sample /W /F build/example-week.rpt </dev/null
# The report is CP437 text with CR LF line ends and form feeds; shown here as UTF-8 lines.
iconv -f CP437 -t UTF-8 build/example-week.rpt | tr -d '\r\f'
# shellcheck disable=SC2086
$solmek $sample /M /G /F build/example-month.pdf </dev/null
echo "The month of December 2026 as PDF: build/example-month.pdf"
# The sample iCalendar file's last week of the year, whose texts are Cyrillic, Greek, Japanese
# and emoji, as a UTF-8 text file (--utf8), shown as it is.
TZ=Europe/Berlin $solmek /C examples/december.ics /W /B 12/28/26 /G --utf8 \
  /F build/example-world.txt </dev/null
tr -d '\f' < build/example-world.txt
