#!/usr/bin/env bash
# Installs what the build needs (Debian packages), configures and builds one preset.
# Usage: scripts/setup.sh [preset]   (default: release)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
  nlohmann-json3-dev libfmt-dev libcli11-dev libbox2d-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  zlib1g-dev fonts-dejavu-core xvfb xauth jq
  dpkg-dev lintian desktop-file-utils appstream file man-db
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Waits (up to TD_APT_LOCK_WAIT seconds, default 600) while another package manager holds the lock.
if ((${#missing[@]})); then scripts/apt-install "${missing[@]}"; fi

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --parallel "$(nproc)"
