#!/bin/sh
# Checks that every source includes only headers of the folders its own folder may include,
# as the table "Folders and what they may include" in docs/DEVELOPMENT.md lists them. Tests,
# fuzz targets and benchmarks are outside the rule.
set -eu
cd "$(dirname "$0")/.."
table=$(sed -n '/^| Folder | Holds | May include |$/,/^$/p' docs/DEVELOPMENT.md | tail -n +3)
[ -n "$table" ] || { echo "docs/DEVELOPMENT.md: no table of folders"; exit 1; }
status=0
folders=$(echo "$table" | awk -F'|' '{gsub(/[ `]/, "", $2); print $2}')
for folder in $folders; do
  allowed=$(echo "$table" | awk -F'|' -v f="$folder" '{d=$2; gsub(/[ `]/, "", d); if (d == f) print $4}' |
    tr -d '`' | tr ',' ' ')
  for src in $(git ls-files "$folder/*.cpp" "$folder/*.h"); do
    # Only the folder's own files, not those of a folder below it.
    [ "$(dirname "$src")" = "$folder" ] || continue
    case "$src" in *_test.cpp | *_fuzz.cpp) continue ;; esac
    for inc in $(sed -n 's/^#include "\(.*\)\/[^/]*"$/\1/p' "$src" | sort -u); do
      ok=no
      [ "$inc" = "$folder" ] && ok=yes
      for a in $allowed; do [ "$inc" = "$a" ] && ok=yes; done
      if [ $ok = no ]; then
        echo "$src: includes from $inc/, which $folder/ may not include"
        status=1
      fi
    done
  done
done
# Every folder with sources is in the table.
for dir in $(git ls-files '*.cpp' '*.h' | xargs -n1 dirname | sort -u); do
  case "$dir" in tests* | fuzz | bench | tools) continue ;; esac
  echo "$folders" | grep -qx "$dir" || { echo "$dir/: not in the table of folders"; status=1; }
done
exit $status
