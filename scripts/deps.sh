#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Whirlix need, and the web page's
# test tools from npm; skips what is there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-image-formats-plugins libgif-dev libgtest-dev libbenchmark-dev
  xvfb xauth xdotool x11-apps x11-utils xclip imagemagick gifsicle giflib-tools python3-pil
  qt6-wayland sway wtype grim
  fonts-dejavu-core desktop-file-utils dpkg-dev file time
  clang libclang-rt-dev help2man
  g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine wine64 nsis icoutils locales
  nodejs emscripten chromium
)

# Debian's nodejs brings npm along on some releases; elsewhere npm is a package of its own.
if ! command -v npm >/dev/null 2>&1; then
  PACKAGES+=(npm)
fi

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

# The web page's tests drive Chromium through playwright-core, pinned in tests/web's lock file;
# it is installed again only when the lock file is newer than what is installed.
web_test_modules() {
  local web
  web="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/web"
  if [ ! -d "$web/node_modules" ] || [ "$web/package-lock.json" -nt "$web/node_modules" ]; then
    echo "Installing the web tests' npm modules"
    npm ci --prefix "$web" --silent --no-audit --no-fund
    touch "$web/node_modules"
  fi
}

if [ ${#missing[@]} -eq 0 ]; then
  french_locale
  web_test_modules
  exit 0
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
french_locale
web_test_modules
