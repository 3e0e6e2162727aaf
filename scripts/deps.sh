#!/usr/bin/env bash
# Installs the Debian packages that the build, the database and the tests need.
set -euo pipefail
PACKAGES=(
  g++ cmake ninja-build pkg-config lld clang libclang-rt-dev
  qt6-base-dev qt6-base-dev-tools libqt6sql6-mysql libmariadb-dev qt6-serialport-dev libgl-dev libxcb1-dev
  libsodium-dev libzint-dev pxlib-dev
  mariadb-server mariadb-client
  qt6-tools-dev qt6-l10n-tools libzbar-dev
  fonts-thai-tlwg poppler-utils xvfb x11-utils openbox xdotool
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
