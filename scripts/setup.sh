#!/usr/bin/env bash
# Installs, on a Debian 12 machine, whatever the build and the tests need and
# is not there yet. Safe to run again: it asks apt only for missing packages.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev googletest libbenchmark-dev
  libimgui-dev libglfw3-dev libstb-dev libgl-dev fonts-open-sans
  xvfb xauth xdotool
  g++-mingw-w64-x86-64-posix wine wine64
  xz-utils ca-certificates
  libgl1 libglx-mesa0 libgl1-mesa-dri
  libxrender1 libxrandr2 libxi6 libxcursor1 libxinerama1 libxcomposite1 libxfixes3 libxxf86vm1
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
