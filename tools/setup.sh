#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing when all are present.
set -euo pipefail
packages=(
  cmake ninja-build ccache
  g++-mingw-w64-x86-64 g++-mingw-w64-i686 libz-mingw-w64-dev
  googletest
  wine wine64 fonts-wine xvfb xauth imagemagick
  genisoimage libcdio-utils vcdimager xorriso ffmpeg bchunk udftools p7zip-full
  gstreamer1.0-plugins-base gstreamer1.0-plugins-bad gstreamer1.0-libav
  locales
  dpkg-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd=sudo
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# Double-byte tests run with LC_ALL=ja_JP.UTF-8, which Wine turns into code page 932.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd=sudo
  $sudo_cmd sed -i 's/^# *ja_JP.UTF-8 UTF-8/ja_JP.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | $sudo_cmd tee -a /etc/locale.gen >/dev/null
  $sudo_cmd locale-gen >/dev/null
fi
# The JPEG decoder library for the Windows targets, from the distribution's source package.
"$(dirname "$0")/setup-jpeg.sh"
# The compression library for the Windows targets, from the distribution's source package.
"$(dirname "$0")/setup-zlib.sh"
