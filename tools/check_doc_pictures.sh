#!/bin/sh
# Makes the pictures of README.md and docs/ afresh with the built solmek and fails when one
# differs from the committed file in docs/images, when a committed picture is not made by
# scripts/make-doc-pictures.sh, or when a document shows a picture that is not one of them.
# Usage: check_doc_pictures.sh SOLMEK PNG_PIXELS_EQUAL OUTPUT_DIR
set -eu
solmek=$1
compare=$2
out=$3
source=$(cd "$(dirname "$0")/.." && pwd)
refresh="SOLMEK=$solmek $source/scripts/make-doc-pictures.sh"
rm -rf "$out"
SOLMEK=$solmek sh "$source/scripts/make-doc-pictures.sh" "$out"

status=0
for made in "$out"/*.png; do
  name=$(basename "$made")
  committed=$source/docs/images/$name
  if [ ! -f "$committed" ]; then
    echo "docs/images/$name is missing; make it with: $refresh"
    status=1
  elif ! "$compare" "$committed" "$made"; then
    echo "docs/images/$name is not what solmek makes now; refresh it with: $refresh"
    status=1
  fi
done
for committed in "$source"/docs/images/*; do
  name=$(basename "$committed")
  if [ ! -f "$out/$name" ]; then
    echo "docs/images/$name is not made by scripts/make-doc-pictures.sh"
    status=1
  fi
done
for doc in "$source/README.md" "$source"/docs/*.md; do
  [ -f "$doc" ] || continue
  for picture in $(grep -o '[A-Za-z0-9_./-]*\.png' "$doc" | sort -u); do
    if [ ! -f "$out/$(basename "$picture")" ]; then
      echo "${doc#"$source"/} shows $picture, which scripts/make-doc-pictures.sh does not make"
      status=1
    fi
  done
done
[ "$status" = 0 ] && echo "doc pictures ok"
exit $status
