#!/usr/bin/env bash
# Installs every Debian package the game, its tools and its tests need.
# Idempotent: when everything is present it prints nothing and exits at once.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config ninja-build ccache git
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libgl1-mesa-dri libegl-mesa0 libgles-dev
  libbullet-dev libbox2d-dev nlohmann-json3-dev libstb-dev libcurl4-openssl-dev
  libcpp-httplib-dev libglm-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core sox
  clang-14 libclang-rt-14-dev clang-format
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
