#!/usr/bin/env bash
# Installs the Debian packages the game builds, runs and tests with; does nothing when all are there.
set -euo pipefail

packages=(
  build-essential clang cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev
  fonts-dejavu-core fontconfig libfontconfig-dev
  libepoxy-dev libglm-dev libbullet-dev
  libsqlite3-dev libcurl4-openssl-dev libcpp-httplib-dev libssl-dev nlohmann-json3-dev
  libstb-dev libfmt-dev libspdlog-dev libtweeny-dev libcli11-dev uuid-dev libsystemd-dev
  clang clang-tidy clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri libglx-mesa0 xdg-utils
  python3 python3-pandas python3-matplotlib python3-distributed
  dpkg-dev lintian desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
