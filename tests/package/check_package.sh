#!/bin/sh
# Builds the Debian package from a build tree into a temporary folder and checks it: its
# control fields, its file list, that Depends names the package of every library the programs
# and their modules link, and that the programs (with their modules) and manual pages work
# when unpacked.
# Usage: check_package.sh CPACK BUILD_DIR
set -eu
cpack=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package: $*"; exit 1; }

if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  fail "cpack failed"
fi
deb=$(ls "$work"/out/solmek_*.deb)
echo "built $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = solmek ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = 1.04 ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends=$(field Depends)
echo "Depends: $depends"
# The fallback fonts of the PDF pages are recommended.
recommends=$(field Recommends)
for p in fonts-wqy-microhei fonts-noto-color-emoji; do
  printf '%s\n' "$recommends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qx "$p" ||
    fail "Recommends '$recommends' lacks $p"
done

# The files, and nothing from the build or the tests.
dpkg-deb -c "$deb" | awk '{print $6}' >"$work/files"
for f in ./usr/bin/solmek ./usr/bin/solinst ./usr/share/man/man1/solmek.1.gz \
  ./usr/share/man/man1/solinst.1.gz ./usr/share/doc/solmek/README.md \
  ./usr/share/doc/solmek/docs/DEVELOPMENT.md ./usr/share/doc/solmek/docs/images/example-month.png \
  ./usr/share/doc/solmek/examples/PERSONAL.APP ./usr/share/doc/solmek/examples/RTM.DAT \
  ./usr/share/doc/solmek/examples/december.ics; do
  grep -qx "$f" "$work/files" || fail "$f missing"
done
# The modules, in the module folder under the library folder.
modules=""
for m in solmek-ics.so solmek-net.so solmek-pdf.so solmek-printer.so; do
  f=$(grep -E "^\./usr/lib/(.*/)?solmek/$m\$" "$work/files" || true)
  [ -n "$f" ] || fail "module $m missing"
  modules="$modules ${f#./}"
done
if grep -v '^\./usr/' "$work/files" | grep -qv '^\./$'; then fail "files outside /usr"; fi
if grep -E '_test$|\.a$|/include/|make_example_tasks' "$work/files"; then fail "build files shipped"; fi

# Every library the programs and the modules link comes from a package that Depends names.
dpkg-deb -x "$deb" "$work/root"
for program in usr/bin/solmek usr/bin/solinst $modules; do
  for soname in $(readelf -d "$work/root/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    owners=$(dpkg -S "*/$soname" 2>/dev/null | grep ': /' | sed 's/: .*//; s/, /\n/g' | sed 's/:.*//' | sort -u)
    [ -n "$owners" ] || fail "$program links $soname, which no package holds"
    found=no
    for p in $owners; do
      if printf '%s\n' "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qx "$p"; then found=yes; fi
    done
    [ "$found" = yes ] || fail "$program links $soname ($owners), not in Depends"
  done
done

# The unpacked programs run, their defaults block intact after stripping.
[ "$("$work/root/usr/bin/solmek" --version)" = "SOLMEK 1.04 " ] || fail "solmek --version"
"$work/root/usr/bin/solmek" /? | grep -q '^Usage: SOLMEK \[Options\]$' || fail "solmek /?"
# The installer finds the defaults by their 13 ID bytes: they stand exactly once in the
# installed program file.
ids=$(LC_ALL=C grep -a -o "$(printf '\014')SOLMEK 1\.04 " "$work/root/usr/bin/solmek" | wc -l)
[ "$ids" = 1 ] || fail "the ID bytes stand $ids times in the installed solmek"
for page in solmek solinst; do
  out=$(MANWIDTH=80 man --warnings -l "$work/root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$out" ] || fail "man $page: $out"
done
# The unpacked solmek finds its modules beside it: an iCalendar file, and a PDF.
examples="$work/root/usr/share/doc/solmek/examples"
"$work/root/usr/bin/solmek" /C "$examples/december.ics" /B 12/14/26 /W /F "$work/week.rpt" \
  </dev/null >"$work/ics.log" 2>&1 || { cat "$work/ics.log"; fail "solmek of an iCalendar file"; }
grep -aq 'Week of: 12/14/26' "$work/week.rpt" || fail "the iCalendar week has no pages"
"$work/root/usr/bin/solmek" /C "$examples/PERSONAL.APP" /B 12/14/26 /M /F "$work/month.pdf" \
  </dev/null >"$work/pdf.log" 2>&1 || { cat "$work/pdf.log"; fail "solmek of a PDF"; }
[ "$(head -c 5 "$work/month.pdf")" = "%PDF-" ] || fail "the PDF is no PDF"
echo "package ok"
