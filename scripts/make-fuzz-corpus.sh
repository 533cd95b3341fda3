#!/bin/bash
# Writes the seed corpus of every fuzz target into fuzz/corpus/<target>/: the sample files of
# examples/ (written by our own tools, december.ics by hand) behind each target's settings
# bytes, and small hostile files of our own (deep nesting, endless repeat rules, cut files).
set -euo pipefail
cd "$(dirname "$0")/.."
out=fuzz/corpus
ex=examples
rm -rf "$out"
mkdir -p "$out"/{calendar_fuzz,task_file_fuzz,options_fuzz,program_file_fuzz,notes_box_fuzz,report_fuzz,ics_reader_fuzz,net_fuzz}

# calendar_fuzz: begin day (7 December 2026, little-endian), range in days, window (0: the
# full one, 1: 256 bytes), notes and failing note memory, table prefill; then the file.
for settings in '\x19\xb5\x14\x00\x01\x00' '\x19\xb5\x1f\x01\x01\x00' '\x19\xb5\x06\x00\x03\xd0'; do
  name=$(printf '%s' "$settings" | tr -d '\\x')
  { printf "$settings"; cat "$ex/PERSONAL.APP"; } >"$out/calendar_fuzz/personal-$name"
done
{ printf '\x19\xb5\x14\x00\x01\x00'; head -c 700 "$ex/PERSONAL.APP"; } >"$out/calendar_fuzz/cut"

# task_file_fuzz: tasks first and prefill, end date (31 December 2026); then the file.
{ printf '\x01\x31\xb5'; cat "$ex/RTM.DAT"; } >"$out/task_file_fuzz/rtm"
{ printf '\xfe\x31\xb5'; cat "$ex/RTM.DAT"; } >"$out/task_file_fuzz/rtm-full-table"
{ printf '\x00\x31\xb5'; head -c 1000 "$ex/RTM.DAT"; } >"$out/task_file_fuzz/rtm-cut"

# options_fuzz: today (little-endian), installed kind and count; then parameters split at NUL.
opts=("/B|12/14/26|/W" "/D|3|/N|5|/F|days.rpt" "/M|2|/B|05/01/95|/G" "/E|02/30/95" "/C|/tmp/x/PERSONAL.APP|/T"
  "-Print|/V|--utf8" "/B|12/01/78|/M|5" "/D|-5|/W|65539" "--help" "/?")
for i in "${!opts[@]}"; do
  { printf '\x19\xb5\x04'; printf '%s' "${opts[$i]}" | tr '|' '\0'; } >"$out/options_fuzz/options-$i"
done

# program_file_fuzz: the ID's length, then a program file: the ID before a block, twice, cut.
block=$(head -c 337 /dev/zero | tr '\0' 'x')
{ printf '\x0c'; printf 'ELF....SOLMEK 1.04 %s' "$block"; } >"$out/program_file_fuzz/one-block"
{ printf '\x0c'; printf 'SOLMEK 1.04 %sSOLMEK 1.04 %s' "$block" "$block"; } >"$out/program_file_fuzz/twice"
{ printf '\x0c'; printf 'SOLMEK 1.04 xx'; } >"$out/program_file_fuzz/cut-in-block"

# notes_box_fuzz and report_fuzz take their settings from the bytes as they come: the sample
# files themselves, and a few texts.
cp "$ex/RTM.DAT" "$out/notes_box_fuzz/rtm"
cp "$ex/PERSONAL.APP" "$out/notes_box_fuzz/personal"
printf 'Line one\r\nLine two\r\n\x0cpage\r\n' >"$out/notes_box_fuzz/note-lines"
cp "$ex/PERSONAL.APP" "$out/report_fuzz/personal"
cp "$ex/december.ics" "$out/report_fuzz/december.ics"
cp "$ex/RTM.DAT" "$out/report_fuzz/rtm"

# ics_reader_fuzz: the sample calendar whole and cut, deep nesting, endless rules, rules of week
# numbers without days (libical crashed on them in events and zones).
ics="$out/ics_reader_fuzz"
cp "$ex/december.ics" "$ics/december.ics"
head -c 1500 "$ex/december.ics" >"$ics/december-cut.ics"
cal() { printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\n%s\nEND:VCALENDAR\r\n' "$1"; }  # $(...) drops the last line end
event() { printf 'BEGIN:VEVENT\r\nUID:%s\r\nDTSTART:%s\r\nRRULE:%s\r\nSUMMARY:%s\r\nEND:VEVENT\r\n' "$1" "$2" "$3" "$1"; }
nest=$(for _ in $(seq 150); do printf 'BEGIN:VEVENT\r\n'; done; for _ in $(seq 150); do printf 'END:VEVENT\r\n'; done)
cal "$nest" >"$ics/deep-nesting.ics"
cal "$(event s 19000101T000000 FREQ=SECONDLY)" >"$ics/seconds-from-1900.ics"
cal "$(event m 19000101T000000Z FREQ=MINUTELY)" >"$ics/minutes-from-1900.ics"
cal "$(event c 19700101T000000 'FREQ=SECONDLY;BYMONTH=12;COUNT=2000000000')" >"$ics/counted-seconds.ics"
cal "$(event h 20261201T090000 'FREQ=HOURLY;BYDAY=SA,SU;BYHOUR=9,17')" >"$ics/hours-on-weekends.ics"
cal "$(event w 19960817 'FREQ=YEARLY;BYWEEKNO=2')" >"$ics/weeks-without-days.ics"
cal "$(event n 20030102T100000 'FREQ=YEARLY;WKST=SU;BYWEEKNO=1,-1;BYDAY=MO,TH,SA;COUNT=40')" >"$ics/weeks-across-new-year.ics"
weeks_zone='BEGIN:VTIMEZONE\r\nTZID:Odd\r\nBEGIN:STANDARD\r\nDTSTART:19700817T030000\r\nRRULE:FREQ=YEARLY;BYWEEKNO=2\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n'
cal "$(printf "$weeks_zone"; event z 20260817T100000 FREQ=YEARLY)" >"$ics/zone-of-weeks.ics"
rules=""
freqs=(YEARLY MONTHLY WEEKLY DAILY)
for i in $(seq 0 19); do
  rules+=$(event "r$i" "$((1900 + i * 6))0$((1 + i % 9))1$((i % 9))T090000" "FREQ=${freqs[$((i % 4))]};INTERVAL=$((1 + i % 3))")$'\n'
done
cal "$rules" >"$ics/rules-from-1900.ics"
# The guards that fuzzing found in the reader, one seed each, so that the corpus test fails
# without them (docs/DEVELOPMENT.md lists which). Lines written with LF, given CR LF ends.
crlf() { sed 's/$/\r/'; }
head='BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//solmek seeds//EN\n'
# A NUL byte as the 79th byte of a line: the parser takes a line in pieces of 79 bytes, each up
# to its first NUL, and takes what follows the piece as a line of its own (here a BEGIN that
# ours does not see), in an event parsed alone and in one of the tree.
x74=$(printf 'x%.0s' $(seq 74))
printf "${head}"'BEGIN:VEVENT\nUID:e\nDTSTART:20261214T090000\nSUMMARY:e\nX-A:%s\0BEGIN:VTODO\nEND:VEVENT\nBEGIN:VEVENT\nUID:f\nDTSTART:20261215T090000\nSUMMARY:f\nEND:VEVENT\nEND:VCALENDAR\n' "$x74" |
  crlf >"$ics/nul-in-held-event.ics"
printf "${head}"'BEGIN:VEVENT\nUID:\n c\nDTSTART:20261214T090000\nSUMMARY:c\nX-A:%s\0BEGIN:VTODO\nEND:VEVENT\nBEGIN:VEVENT\nUID:d\nDTSTART:20261215T090000\nSUMMARY:d\nEND:VEVENT\nEND:VCALENDAR\n' "$x74" |
  crlf >"$ics/nul-in-tree-event.ics"
# A bare END, which closes nothing for the parser: ending an event of a file cut short, and
# inside a to-do of the tree before an event.
printf 'BEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:a\nDTSTART:20261214T090000\nRRULE:FREQ=DAILY;COUNT=2\nSUMMARY:a\nEND\n' |
  crlf >"$ics/bare-end-cut.ics"
printf "${head}"'BEGIN:VTODO\nUID:t\nSUMMARY:t\nEND\nBEGIN:VEVENT\nUID:d\nDTSTART:20261215T090000\nSUMMARY:d\nEND:VEVENT\nEND:VTODO\nEND:VCALENDAR\n' |
  crlf >"$ics/bare-end-in-todo.ics"
# Stray END lines before a calendar; a carriage return alone in a BEGIN line.
printf 'BEGIN:VCALENDAR\nEND:VEVENT\nEND:VCALENDAR\nBEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:s\nDTSTART:20261214T090000\nSUMMARY:stray\nEND:VEVENT\nEND:VCALENDAR\n' |
  crlf >"$ics/stray-end.ics"
printf 'BEGIN:VCALENDAR\r\nBEGIN:VEVENT\rBEGIN:VCALENDAR\r\nEND\r\nBEGIN:VEVENT\r\nUID:a\r\nDTSTART:20261214T090000\r\nRRULE:FREQ=DAILY;COUNT=2\r\nSUMMARY:a\r\nEND:VEVENT\r\n' \
  >"$ics/lone-return.ics"
# Zones among the events, which the parser puts first: between two copies of one event, and at
# the top level after a calendar closed early.
office='BEGIN:VTIMEZONE\nTZID:Office\nBEGIN:STANDARD\nDTSTART:19700101T000000\nTZOFFSETFROM:+0500\nTZOFFSETTO:+0500\nEND:STANDARD\nEND:VTIMEZONE\n'
printf "${head}"'BEGIN:VEVENT\nUID:\n z\nDTSTART:20261214T090000\nSUMMARY:first\nEND:VEVENT\nBEGIN:VEVENT\nUID:z\nDTSTART:20261215T090000\nSUMMARY:second\nEND:VEVENT\n'"${office}"'BEGIN:VEVENT\nUID:\n y\nDTSTART:20261216T090000\nSUMMARY:third\nEND:VEVENT\nEND:VCALENDAR\n' |
  crlf >"$ics/zone-between-copies.ics"
printf 'BEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:e\nDTSTART:20261214T090000\nSUMMARY:early\nEND:VEVENT\nEND:VEVENT\n'"${office}"'END:VCALENDAR\n' |
  crlf >"$ics/zone-after-early-end.ics"
# Re-sent overrides of one instance, in a zone and in UTC, in two calendars, of a master parsed
# alone; and an event with both DTEND and DURATION.
berlin='BEGIN:VTIMEZONE\nTZID:Europe/Berlin\nBEGIN:STANDARD\nDTSTART:19701025T030000\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\nTZOFFSETFROM:+0200\nTZOFFSETTO:+0100\nEND:STANDARD\nBEGIN:DAYLIGHT\nDTSTART:19700329T020000\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\nTZOFFSETFROM:+0100\nTZOFFSETTO:+0200\nEND:DAYLIGHT\nEND:VTIMEZONE\n'
override() { printf 'BEGIN:VEVENT\nUID:r\nSEQUENCE:%s\nRECURRENCE-ID%s\nDTSTART;TZID=Europe/Berlin:20261215T%s\nSUMMARY:moved\nEND:VEVENT\n' "$1" "$2" "$3"; }
{ printf "${head}${berlin}"'BEGIN:VEVENT\nUID:r\nDTSTART;TZID=Europe/Berlin:20261214T090000\nRRULE:FREQ=DAILY;COUNT=5\nSUMMARY:daily\nEND:VEVENT\n'
  override 2 ';TZID=Europe/Berlin:20261215T090000' 140000
  override 1 ':20261215T080000Z' 120000
  printf 'BEGIN:VEVENT\nUID:e\nDTSTART:20261216T090000Z\nDURATION:PT2H\nDTEND:20261216T100000Z\nSUMMARY:ends\nEND:VEVENT\nEND:VCALENDAR\n'"${head}${berlin}"
  override 3 ';RANGE=THISANDFUTURE;TZID=Europe/Berlin:20261215T090000' 160000
  printf 'END:VCALENDAR\n'; } | crlf >"$ics/resent-overrides.ics"
# Values with blanks at their ends, which the parser would take off: a zone " 1" named with and
# without its blank, copies of a UID " c" (the second read in the tree, its UID folded), and a
# zone without observances.
printf "${head}"'BEGIN:VTIMEZONE\nTZID: 1\nBEGIN:STANDARD\nDTSTART:19700101T000000\nTZOFFSETFROM:+0100\nTZOFFSETTO:+0100\nEND:STANDARD\nEND:VTIMEZONE\nBEGIN:VTIMEZONE\nTZID:New Zealand Standard Time\nEND:VTIMEZONE\nBEGIN:VEVENT\nUID: c\nDTSTART;TZID= 1:20261214T090000\nSUMMARY:  old \nEND:VEVENT\nBEGIN:VEVENT\nUID:\n  c\nSEQUENCE:1\nDTSTART;TZID=1:20261214T100000\nSUMMARY:\t new\nEND:VEVENT\nBEGIN:VEVENT\nUID:n\nDTSTART;TZID=New Zealand Standard Time:20261215T130000\nCATEGORIES: x, y \nSUMMARY:NZ\nEND:VEVENT\nEND:VCALENDAR\n' |
  crlf >"$ics/blank-led-values.ics"
# A rule of seconds on a date, which libical walks second by second (minutes for a month).
printf "${head}"'BEGIN:VEVENT\nUID:clock\nDTSTART;VALUE=DATE:19000101\nRRULE:FREQ=SECONDLY;BYMONTH=12;BYHOUR=9;COUNT=2000000000\nSUMMARY:clock\nEND:VEVENT\nEND:VCALENDAR\n' |
  crlf >"$ics/clock-rule-on-date.ics"

# A calendar export pasted into another: its events read as the outer calendar's, with its own
# zones first (Office here five hours east, outside three) and an override of an outer event;
# a calendar nested deeper, one inside an event (left out), and RDATE periods of dates, of a
# date and a time (broken) and of a time.
office3=${office//+0500/+0300}
printf "${head}${office3}"'BEGIN:VEVENT\nUID:before\nDTSTART;TZID=Office:20261214T090000\nRRULE:FREQ=DAILY;COUNT=3\nSUMMARY:Before\nEND:VEVENT\nBEGIN:VCALENDAR\nVERSION:2.0\n'"${office}"'BEGIN:VEVENT\nUID:inner\nDTSTART;TZID=Office:20261215T090000\nSUMMARY:Inner\nEND:VEVENT\nBEGIN:VEVENT\nUID:before\nRECURRENCE-ID:20261215T060000Z\nDTSTART;TZID=Office:20261215T110000\nSUMMARY:Moved inside\nEND:VEVENT\nBEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:deeper\nDTSTART;VALUE=DATE:20261216\nRDATE;VALUE=PERIOD:20261220/20261223\nSUMMARY:Deeper\nEND:VEVENT\nEND:VCALENDAR\nBEGIN:VTODO\nUID:task\nDUE;VALUE=DATE:20261217\nSUMMARY:Inner task\nEND:VTODO\nEND:VCALENDAR\nBEGIN:VEVENT\nUID:after\nDTSTART;TZID=Office:20261216T090000\nSUMMARY:After\nBEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:lost\nDTSTART:20261216T100000Z\nSUMMARY:Lost\nEND:VEVENT\nEND:VCALENDAR\nEND:VEVENT\nBEGIN:VEVENT\nUID:period\nDTSTART;VALUE=DATE:20261201\nRDATE;VALUE=PERIOD:20261202/P2D,20261210/20261210T100000,20261211T090000Z/PT90M\nSUMMARY:Period\nEND:VEVENT\nEND:VCALENDAR\n' |
  crlf >"$ics/nested-calendar.ics"

# net_fuzz: parts split at the byte 0x1E: a multistatus answer (or a copy's file, or a netrc
# file), a URL and host, a name and login, a document; every part is also an object to join.
net="$out/net_fuzz"
sep=$'\x1e'
ms() { printf '<?xml version="1.0" encoding="%s"?>\n<d:multistatus xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:caldav">%s</d:multistatus>\n' "$1" "$2"; }
resp() { printf '<d:response><d:href>%s</d:href><d:propstat><d:prop>%s</d:prop><d:status>HTTP/1.1 %s</d:status></d:propstat></d:response>' "$1" "$2" "$3"; }
object() { cal "$(printf 'BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nBEGIN:STANDARD\r\nDTSTART:19701025T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n'; event "$1" "$2" FREQ=WEEKLY)"; }
a=$(object a 20261207T090000)
b=$(object b 20261208T100000)
collection=$(resp /cal/ '<d:resourcetype><d:collection/><c:calendar/></d:resourcetype><d:displayname> Team </d:displayname>' '200 OK')
{ ms UTF-8 "$collection"; printf '%s' "${sep}https://alice@cal.example/cal/${sep}alice${sep}$a"; } >"$net/propfind"
report=$(resp /cal/a.ics "<c:calendar-data>$a</c:calendar-data>" '200 OK')$(resp /cal/b.ics "<c:calendar-data><![CDATA[$b]]></c:calendar-data>" '200 OK')$(resp /cal/c.ics '<c:calendar-data/>' '404 Not Found')
{ ms UTF-8 "$report"; printf '%s' "${sep}https://cal.example/cal/${sep}Team${sep}$a${sep}$b"; } >"$net/report"
ms UTF-8 "$(resp /x '<d:displayname>x</d:displayname>' '200 OK')" | head -c 150 >"$net/cut-short"
printf '<?xml version="1.0"?>\n<!DOCTYPE m [<!ENTITY a "aaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;"><!ENTITY x SYSTEM "file:///etc/passwd">]>\n<d:multistatus xmlns:d="DAV:"><d:response><d:href>&c;&x;</d:href></d:response></d:multistatus>\n' >"$net/entities"
{ ms ISO-2022-JP "$(resp /j "<d:displayname>$(printf '\x1b$B\xff\xfe\x1b(B')</d:displayname>" '200 OK')"; } >"$net/iso-2022-jp"
printf '<html><body>Login</body></html>' >"$net/not-a-multistatus"
# A copy's file, whole and of a range, and the header alone.
printf 'SOLMEK CALENDAR COPY 1\nurl https://cal.example/cal/\nfetched 1798675200\nname Team\nrange 46019 46053\n\n%s' "$a" >"$net/copy-range"
printf 'SOLMEK CALENDAR COPY 1\nurl https://cal.example/a.ics\nfetched -1\nname \nrange whole\n\n%s%s' "${sep}https://cal.example/a.ics${sep} A\tname ${sep}" "$b" >"$net/copy-whole"
printf 'SOLMEK CALENDAR COPY 1\nurl x\nfetched 007\nname n\nrange 1\n\n' >"$net/copy-bad-range"
# Netrc files: a quoted entry, a macro, the default entry.
printf 'machine other.example login bob password x\nmacdef init\nmachine cal.example login eve\n\nmachine "cal.example" login "al\\"ice" password "p w"\ndefault login anonymous password guest\n%s' "${sep}CAL.EXAMPLE${sep}al\"ice" >"$net/netrc"
printf 'default login d password p\nmachine' >"$net/netrc-cut"
# Objects to join: zones of one name twice, an END that names another component than the one
# it closes, and an END of the calendar inside an event.
{ printf '%s' "$a${sep}$b${sep}"; cal "$(printf 'BEGIN:VEVENT\r\nUID:w\r\nDTSTART:20261209T090000\r\nEND:VTODO\r\n'; event c 20261210T090000 FREQ=DAILY)"; } >"$net/objects"
{ printf '%s' "${sep}${sep}${sep}"; printf 'BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:v\r\nEND:VCALENDAR\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n'; } >"$net/calendar-end-in-event"
echo "seed corpus written to $out"
