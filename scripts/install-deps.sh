#!/bin/sh
# Installs the Debian packages the build and the tests need (run as root on Debian 12).
set -eu
packages="build-essential cmake git libgtest-dev libncurses-dev libcups2-dev faketime tmux
  cups-daemon cups-client libical-dev libicu-dev libutf8proc-dev libcairo2-dev libpango1.0-dev fonts-dejavu-core
  fonts-wqy-microhei fonts-noto-color-emoji
  poppler-utils clang libclang-rt-14-dev clang-tidy clang-format groff-base man-db dpkg-dev
  file"
# Calendars on servers (libcurl, libxml2) and the servers their tests start.
packages="$packages libcurl4-openssl-dev libxml2-dev radicale openssl python3"
# The benchmark against the peers (bench/peers.sh, also a test in its short mode).
packages="$packages pcal remind hyperfine time"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing
fi
