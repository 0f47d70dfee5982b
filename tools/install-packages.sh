#!/bin/bash
# Installs every Debian package the build, the tests and the demo need.
# Safe to run again: apt-get skips what is already there. Runs from two
# clones at once take turns: the second waits for the first's install and
# then finds nothing missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/apt_turn.sh"

PACKAGES=(
  cmake ninja-build make python3 python3-cryptography dpkg-dev pkg-config
  g++-mingw-w64-i686-posix g++-mingw-w64-i686-win32 binutils-mingw-w64-i686
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  libz-mingw-w64
  wine wine32:i386 wine64 xvfb xdotool x11-apps imagemagick xcompmgr
  fonts-wqy-microhei fonts-wqy-zenhei
  7zip mtools dosfstools openssl nginx-light librsvg2-bin rsync
  locales
)

apt_turn_take

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Wine turns file names into Unix ones through the Unix locale: without the
# tests' zh_CN.UTF-8 it cannot name a file in Chinese (ERROR_PATH_NOT_FOUND).
make_test_locale() {
  locale -a 2>/dev/null | grep -qix 'zh_CN.utf8' || localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
}
if [ ${#missing[@]} -eq 0 ]; then
  make_test_locale
  echo "install-packages: nothing to install"
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
apt_get update -q
apt_get install -y -q --no-install-recommends "${missing[@]}"
make_test_locale
