#!/bin/sh
# Installs a build tree into a temporary prefix (cmake --install --prefix) and runs the
# installed solmek there: a text report that maps none of the modules' libraries, an iCalendar
# file and a PDF through the modules installed beside it.
# Usage: check_install.sh CMAKE BUILD_DIR
set -eu
cmake=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "install: $*"; exit 1; }

"$cmake" --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install failed"; }
solmek="$work/prefix/bin/solmek"
examples="$work/prefix/share/doc/solmek/examples"
[ -x "$solmek" ] || fail "no bin/solmek"
for m in solmek-ics.so solmek-net.so solmek-pdf.so solmek-printer.so; do
  [ -n "$(find "$work/prefix" -path "*/solmek/$m")" ] || fail "module $m not installed"
done
cd "$work"

[ "$("$solmek" --version)" = "SOLMEK 1.04 " ] || fail "solmek --version"

# A text report: only the C and C++ runtimes and ncurses.
LD_DEBUG=files "$solmek" /C "$examples/PERSONAL.APP" /B 12/14/26 /M 12 /F year.rpt \
  </dev/null >text.log 2>&1 || { cat text.log; fail "the text report"; }
grep -aq '|November 2027  ' year.rpt || fail "the text report has no pages"
if grep -E 'file=[^ ]*(libcairo|libpango|libical|libcups|solmek-)' text.log; then
  fail "a text run mapped the libraries above"
fi
grep -q 'file=libc.so' text.log || fail "no LD_DEBUG output: $(head -5 text.log)"

"$solmek" /C "$examples/december.ics" /B 12/14/26 /W /F week.rpt </dev/null >ics.log 2>&1 ||
  { cat ics.log; fail "the iCalendar report"; }
grep -aq 'Week of: 12/14/26' week.rpt || fail "the iCalendar report has no pages"

"$solmek" /C "$examples/PERSONAL.APP" /B 12/14/26 /M /F month.pdf </dev/null >pdf.log 2>&1 ||
  { cat pdf.log; fail "the PDF report"; }
[ "$(head -c 5 month.pdf)" = "%PDF-" ] || fail "month.pdf is no PDF"
echo "install ok"
