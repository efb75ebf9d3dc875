#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run, and nothing when all
# are present. Safe to run again and again.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git zip
  clang libclang-rt-14-dev clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-net-dev
  libphysfs-dev liblua5.1-0-dev libgl-dev libgl1-mesa-dri libglx-mesa0
  libyaml-dev libtomlplusplus-dev libpng-dev
  libogg-dev libvorbis-dev
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev
  fonts-dejavu-core fonts-wqy-zenhei
  xvfb xauth python3
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
  else
    echo "These packages are missing and this user cannot install them: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
