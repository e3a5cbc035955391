#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the tools need.
# Does nothing that is already there; needs root (or sudo) otherwise.
set -euo pipefail
packages=(
  cmake ninja-build g++ clang clang-format libclang-rt-14-dev llvm pkg-config binutils
  libsdl2-dev libpng-dev libgif-dev libcli11-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
  libhangul-dev libfreetype-dev doxygen
  libavformat-dev libavcodec-dev libavutil-dev ffmpeg
  xfonts-baekmuk xfonts-unifont console-setup-linux tesseract-ocr tesseract-ocr-kor debian-faq-ko
  xvfb xauth xdotool xautomation x11-utils imagemagick libx11-dev
  openbox fonts-nanum desktop-file-utils appstream lintian dpkg-dev man-db
  emscripten chromium
)
# npm for the browser tests' accessibility check (below); a node that came
# with its own npm needs no Debian one.
command -v npm >/dev/null || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# axe-core, which the browser tests load into the page to check its
# accessibility: from the npm registry at the version tests/web's lock file
# names, into tests/web/node_modules (never part of the built page).
web_tests="$(cd "$(dirname "$0")/../tests/web" && pwd)"
if [ ! -f "$web_tests/node_modules/axe-core/axe.min.js" ]; then
  npm ci --prefix "$web_tests" --no-audit --no-fund --loglevel=error
fi
