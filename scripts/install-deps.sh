#!/usr/bin/env bash
# install-deps.sh -- installs the Debian packages the build needs, only those missing.
set -euo pipefail

PKGS=(
  build-essential cmake ninja-build pkg-config git clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libepoxy-dev libimgui-dev libstb-dev libbullet-dev librecast-dev
  libsdl2-mixer-dev libcurl4-openssl-dev libcpp-httplib-dev nlohmann-json3-dev libasio-dev libboost-dev
  libgl1-mesa-dri libegl1 libegl-mesa0 xvfb xauth fonts-dejavu-core wrk redis-server
  python3
)

# The makers' service (server/) runs on Node.js; a newer Node already on the machine is kept.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then PKGS+=(nodejs npm); fi

# The service and its packages (better-sqlite3 12) need Node.js 20; Debian 12's nodejs is 18.
node_ok() {
  local major
  major="$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)"
  [ "$major" -ge 20 ]
}

missing=()
for p in "${PKGS[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
if ! node_ok; then
  echo "install-deps: the service needs Node.js 20 or newer; this machine has $(node --version 2>/dev/null || echo none)." >&2
  echo "install-deps: install Node.js 20 (Debian 12's own package is 18) and run this again." >&2
  exit 1
fi
