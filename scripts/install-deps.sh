#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Tavlo need,
# when any of them is missing.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config g++ clang libclang-rt-14-dev
          libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev liblzma-dev libcurl4-openssl-dev
          clang-format nlohmann-json3-dev
          libcairo2-dev libfontconfig-dev libfreetype-dev fonts-dejavu-core fonts-noto-core
          libjpeg62-turbo-dev libpng-dev libgif-dev libicu-dev
          libsdl2-dev xvfb xauth xdotool imagemagick
          libavcodec-dev libavformat-dev libavutil-dev libswresample-dev lame ffmpeg sox)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
