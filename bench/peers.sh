#!/bin/sh
# solmek against pcal and remind on one calendar content, and solmek against the process
# floors: generates the content in the three formats (bench/peer_calendars), times every
# command with hyperfine (medians), takes each one's peak RSS with /usr/bin/time, and prints
# two Markdown tables, the way docs/DEVELOPMENT.md keeps them.
#
#   bench/peers.sh [--short] [--no-bounds] [--solmek PATH] [--generator PATH]
#
# Default programs: build-rel/report/run/solmek and build-rel/bench/peer_calendars (a
# Release build: cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release && cmake --build
# build-rel). The full mode needs pcal and remind and takes a few minutes (remind takes
# about a minute a run on the full content). --short: the small content, few runs, a peer
# that is not installed is left out (saying so), and the run fails only when a target is
# missed by far (LOOSE times its bound, default 10) or a command fails; CI runs it so.
# --no-bounds: no check at all (sanitizer builds).
set -eu

short=0
bounds=1
here=$(cd "$(dirname "$0")/.." && pwd)
solmek=$here/build-rel/report/run/solmek
generator=$here/build-rel/bench/peer_calendars
while [ $# -gt 0 ]; do
  case $1 in
    --short) short=1 ;;
    --no-bounds) bounds=0 ;;
    --solmek) solmek=$2; shift ;;
    --generator) generator=$2; shift ;;
    *) echo "usage: $0 [--short] [--no-bounds] [--solmek PATH] [--generator PATH]" >&2; exit 2 ;;
  esac
  shift
done
loose=${LOOSE:-10}
case $solmek in /*) ;; *) solmek=$(pwd)/$solmek ;; esac
case $generator in /*) ;; *) generator=$(pwd)/$generator ;; esac

for tool in hyperfine faketime /usr/bin/time "$solmek" "$generator"; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "peers.sh: $tool is missing" >&2
    exit 1
  fi
done
have_pcal=1
have_remind=1
command -v pcal >/dev/null 2>&1 || have_pcal=0
command -v remind >/dev/null 2>&1 || have_remind=0
if [ $short = 0 ] && [ $((have_pcal * have_remind)) = 0 ]; then
  echo "peers.sh: the full mode needs pcal and remind" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
if [ $short = 1 ]; then
  "$generator" . --short
  runs="--warmup 2 --runs 10"
  slow_runs="--warmup 0 --runs 2"
else
  "$generator" .
  runs="--warmup 5 --min-runs 30"
  slow_runs="--warmup 0 --runs ${REMIND_RUNS:-2}"
fi

# The clock as the tests set it (libfaketime preloaded; 15 June 2026 08:30 UTC as seconds): its
# cost is the floor of a test run. (The report runs name their begin date and need no clock.)
fake="env FAKETIME_FMT=%s FAKETIME=@1781512200 FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1 LD_PRELOAD=$(ls /usr/lib/*/faketime/libfaketimeMT.so.1 | head -n 1)"

# name|command|runs: hyperfine runs each command without a shell (-N), splitting it into
# words as a shell would; /usr/bin/time gets the same words through eval.
list=commands.txt
: >$list
add() { printf '%s|%s|%s\n' "$1" "$2" "${3:-$runs}" >>$list; }
add report "$solmek /C PERSONAL.APP /B 01/01/26 /M 12 /F out.rpt"
add version "$solmek --version"
add usage "$solmek '/?'"
add true "/bin/true"
add faketrue "$fake /bin/true"
add cat "cat PERSONAL.APP"
[ $have_pcal = 1 ] && add pcal "pcal -f pcal.txt -o pcal.ps 1 2026 12"
[ $have_remind = 1 ] && add remind "remind -c12 reminders.rem 1 Jan 2026" "$slow_runs"
add repeats "$solmek /C REPEATS.APP /B 06/01/78 /M 1 /F repeats.rpt"
add daily "$solmek /C PERSONAL.APP /B 01/01/26 /D 366 /F daily.rpt"
add weekly "$solmek /C PERSONAL.APP /B 01/01/26 /W 52 /F weekly.rpt"

# Median wall time (ms) and peak RSS (KB) of each command, into name.ms and name.kb.
while IFS='|' read -r name command options; do
  # shellcheck disable=SC2086
  hyperfine -N --style none $options --export-csv "$name.csv" "$command" >/dev/null 2>"$name.err" || {
    echo "peers.sh: $command failed:" >&2
    cat "$name.err" >&2
    exit 1
  }
  # command,mean,stddev,median,user,system,min,max (seconds)
  awk -F, 'NR == 2 { printf "%.1f\n", $4 * 1000 }' "$name.csv" >"$name.ms"
  eval "/usr/bin/time -f %M -o $name.kb $command" </dev/null >/dev/null 2>&1
done <$list
for f in out.rpt repeats.rpt daily.rpt weekly.rpt; do
  if [ ! -s $f ]; then
    echo "peers.sh: solmek wrote no $f" >&2
    exit 1
  fi
done

ms() { cat "$1.ms"; }
# A median as shown: milliseconds, or seconds from 10 s on.
wall() { awk '{ if ($1 >= 10000) printf "%.1f s", $1 / 1000; else printf "%.1f ms", $1 }' "$1.ms"; }
mb() { awk '{ printf "%.1f", $1 / 1024 }' "$1.kb"; }
floor=$(awk -v a="$(ms faketrue)" -v b="$(ms cat)" 'BEGIN { printf "%.1f", a + b }')
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1fx", a / b }'; }
bytes=$(wc -c <PERSONAL.APP | tr -d ' ')
label() { grep "^$1|" $list | cut -d'|' -f2 | sed "s|$solmek|solmek|"; }

echo "Content: $(awk -v b="$bytes" 'BEGIN { printf "%.1f MB", b / 1e6 }') appointment file," \
  "$([ $short = 1 ] && echo "2026, 4" || echo "2010-2029, 20") appointments a day," \
  "$([ $short = 1 ] && echo 200 || echo 2,000) repeats from 1900 (remind: from 1990)."
echo
echo "| command | median wall | peak RSS | vs. solmek |"
echo "|---|---:|---:|---:|"
row() { echo "| $2 | $(wall "$1") | $(mb "$1") MB | $(ratio "$(ms "$1")" "$(ms report)") |"; }
row report "\`$(label report)\`"
row version "\`solmek --version\`"
row true "\`/bin/true\`"
row faketrue "\`faketime ... /bin/true\` (the process floor of a test run)"
row cat "\`cat PERSONAL.APP\` (reading the file)"
if [ $have_pcal = 1 ]; then row pcal "pcal, 12 months of the same content"; else
  echo "(pcal is not installed: left out)" >&2; fi
if [ $have_remind = 1 ]; then row remind "remind \`-c12\`, same content"; else
  echo "(remind is not installed: left out)" >&2; fi

# Targets: name, what, bound on the median (ms), bound on the peak RSS (MB, 0 = none).
true_ms=$(ms true)
plus2=$(awk -v t="$true_ms" 'BEGIN { printf "%.1f", t + 2 }')
twice=$(awk -v f="$floor" 'BEGIN { printf "%.1f", 2 * f }')
thrice=$(awk -v f="$floor" 'BEGIN { printf "%.1f", 3 * f }')
echo
echo "Floor: faketime true + cat of the file = $floor ms."
echo
echo "| target | median wall | peak RSS | vs. floor | bound | met |"
echo "|---|---:|---:|---:|---|---|"
missed=0
target() {
  name=$1 what=$2 bound=$3 rss=$4 text=$5
  met=$(awk -v m="$(ms "$name")" -v b="$bound" -v k="$(cat "$name.kb")" -v r="$rss" \
    'BEGIN { print (m <= b && (r == 0 || k <= r * 1024)) ? "yes" : "no" }')
  far=$(awk -v m="$(ms "$name")" -v b="$bound" -v k="$(cat "$name.kb")" -v r="$rss" -v l="$loose" \
    'BEGIN { print (m > l * b || (r > 0 && k > l * r * 1024)) ? 1 : 0 }')
  [ "$far" = 1 ] && missed=1
  echo "| $what | $(wall "$name") | $(mb "$name") MB | $(ratio "$(ms "$name")" "$floor") | $text | $met |"
}
target report "12-month text report" "$twice" 4 "2x floor ($twice ms), 4 MB"
target version "\`solmek --version\`" "$plus2" 0 "true + 2 ms ($plus2 ms)"
target usage "\`solmek /?\`" "$plus2" 0 "true + 2 ms ($plus2 ms)"
target repeats "$([ $short = 1 ] && echo 200 || echo 2,000) daily and weekly repeats from 1900, June 2078" \
  "$twice" 0 "2x floor ($twice ms)"
target daily "366-day daily report" "$thrice" 0 "3x floor ($thrice ms)"
target weekly "52-week weekly report" "$thrice" 0 "3x floor ($thrice ms)"

if [ $bounds = 1 ] && [ $short = 1 ] && [ $missed = 1 ]; then
  echo "peers.sh: a target is missed by more than ${loose}x its bound" >&2
  exit 1
fi
