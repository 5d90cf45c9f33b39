#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and be tested.
# As root it runs apt-get; otherwise it prints the line to run and stops.
#   tools/deps.sh [--fuzz]
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache git
  libsdl2-dev libepoxy-dev libbox2d-dev libopenal-dev libopenal1 libvorbis-dev
  libfreetype-dev libharfbuzz-dev libfribidi-dev nlohmann-json3-dev libstb-dev libpng-dev libsodium-dev
  libgtest-dev libgmock-dev libgl1-mesa-dri libegl1 libegl-mesa0 libgles2
  librsvg2-bin espeak-ng sox libsox-fmt-all vorbis-tools python3
  fonts-dejavu-core fonts-noto-core fonts-wqy-microhei
  xvfb xdotool x11-utils
)
# --fuzz: also what the fuzz targets need (fuzz/run.sh).
[ "${1:-}" = "--fuzz" ] && PACKAGES+=(clang libclang-rt-14-dev)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Run as root:" >&2
  echo "  apt-get install -y ${missing[*]}" >&2
  exit 1
fi
