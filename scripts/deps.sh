#!/usr/bin/env bash
# Installs the Debian packages the game, its tests, benchmarks and fuzzers
# need. Packages already present are skipped, so a second run is quick.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libx11-dev libgl1-mesa-dev libgl1-mesa-dri
  libsdl2-mixer-dev sox
  libcairo2-dev libfreetype-dev fonts-dejavu-core
  libgtest-dev libbenchmark-dev clang llvm
  xvfb xdotool x11-utils imagemagick
  desktop-file-utils appstream lintian dpkg-dev file
  openbox
  # quarv-server (docs/SERVER.md): Beast and Asio, JSON, its stores, HMAC
  libboost-dev nlohmann-json3-dev libsqlite3-dev libssl-dev libpqxx-dev
  # its tests start a private PostgreSQL cluster (tests/server/test_server.py)
  postgresql
)
# The browser build and its tests (scripts/web_deps.sh asks for these).
if [ "${1:-}" = --web ]; then
  packages+=(emscripten chromium dpkg-dev)
fi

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
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
