#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Whirlix need; skips what is there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgif-dev libgtest-dev libbenchmark-dev
  xvfb xauth xdotool x11-apps x11-utils imagemagick gifsicle giflib-tools python3-pil
  qt6-wayland sway wtype grim
  fonts-dejavu-core desktop-file-utils dpkg-dev file time
  clang libclang-rt-dev help2man
  g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine wine64 nsis icoutils locales
)

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
else
  SUDO=(sudo)
fi

# The Windows tests run the program in French too: Wine speaks a language only when its locale
# has been made on the machine.
french_locale() {
  if ! locale -a 2>/dev/null | grep -i '^fr_FR\.utf-\?8$' >/dev/null; then
    echo "Making the fr_FR.UTF-8 locale"
    "${SUDO[@]}" localedef -i fr_FR -c -f UTF-8 fr_FR.UTF-8
  fi
}

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  french_locale
  exit 0
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
french_locale
