#!/bin/sh
# Checks the tracked sources for trailing blanks, carriage returns and missing final newlines,
# their format (clang-format) and the includes between folders.
set -eu
cd "$(dirname "$0")/.."
status=0
for f in $(git ls-files '*.cpp' '*.h' '*.txt' '*.md' '*.sh' '*.cmake' '*.1' '.ci/run'); do
  [ -f "$f" ] || continue
  if grep -n '[[:blank:]]$' "$f" >/dev/null; then echo "$f: trailing blanks"; status=1; fi
  if grep -n "$(printf '\r')" "$f" >/dev/null; then echo "$f: carriage returns"; status=1; fi
  if [ -s "$f" ] && [ "$(tail -c 1 "$f" | od -An -c | tr -d ' ')" != '\n' ]; then
    echo "$f: no final newline"; status=1
  fi
done
# Every C++ source as .clang-format wants it.
# shellcheck disable=SC2046
clang-format --dry-run -Werror $(git ls-files '*.cpp' '*.h') || status=1
# Folders include only the folders below them.
./scripts/check-layers.sh || status=1
exit $status
