#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Whirlix need; skips what is there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgif-dev libgtest-dev libbenchmark-dev
  xvfb xauth xdotool x11-apps x11-utils imagemagick gifsicle giflib-tools python3-pil
  fonts-dejavu-core desktop-file-utils dpkg-dev file time
  clang libclang-rt-dev help2man
  g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine wine64 nsis icoutils
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
else
  SUDO=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
