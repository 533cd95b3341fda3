#!/bin/sh
# Renders a manual page with every groff warning on and with man-db; fails on any message.
set -eu
page=$1
out=$(groff -man -ww -z "$page" 2>&1)
if [ -n "$out" ]; then printf '%s: groff:\n%s\n' "$page" "$out"; exit 1; fi
out=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
if [ -n "$out" ]; then printf '%s: man:\n%s\n' "$page" "$out"; exit 1; fi
# The page says what it is: a NAME line and at least the sections every page has.
text=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" "SEE ALSO"; do
  printf '%s\n' "$text" | grep -q "^$section\$" || { echo "$page: no $section section"; exit 1; }
done
