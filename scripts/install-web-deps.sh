#!/usr/bin/env bash
# install-web-deps.sh -- Emscripten, Chromium for the browser tests, and the game's libraries
# built for WebAssembly from Debian's own source packages (nothing vendored, nothing fetched
# from anywhere but the Debian archive the system already uses).
#
# The sources and the built libraries live in a cache outside the tree
# (CAPTIVE_WEB_CACHE, default ~/.cache/captive-web); a library is rebuilt only when missing.
set -euo pipefail

CACHE="${CAPTIVE_WEB_CACHE:-$HOME/.cache/captive-web}"
SRC="$CACHE/src"
PREFIX="$CACHE/prefix"
JOBS="${JOBS:-$(nproc)}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

PKGS=(emscripten chromium chromium-driver dpkg-dev nodejs npm libstb-dev nlohmann-json3-dev fonts-dejavu-core)
missing=()
for p in "${PKGS[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    # A Node.js from elsewhere (nodesource) already provides node and npm.
    if { [ "$p" = nodejs ] || [ "$p" = npm ]; } && command -v node >/dev/null && command -v npm >/dev/null; then
      continue
    fi
    missing+=("$p")
  fi
done

# Source packages come from the same archive as the binary ones: a deb-src entry beside it.
SRC_LIST=/etc/apt/sources.list.d/captive-src.sources
need_update=0
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  uri="$(awk '/^URIs:/{print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)"
  [ -n "$uri" ] || uri="$(awk '/^deb /{print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)"
  [ -n "$uri" ] || uri="http://deb.debian.org/debian"
  suite="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$uri" "$suite" | $SUDO tee "$SRC_LIST" >/dev/null
  need_update=1
fi
if [ ${#missing[@]} -gt 0 ] || [ $need_update -eq 1 ]; then
  $SUDO apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

mkdir -p "$SRC" "$PREFIX"

# unpack PACKAGE DIRVAR: fetches and unpacks a Debian source package (patches applied) once.
unpack() {
  local pkg="$1" dir
  dir="$(find "$SRC" -maxdepth 1 -mindepth 1 -type d -name "${pkg}-*" | head -n1)"
  if [ -z "$dir" ]; then
    (cd "$SRC" && apt-get source --download-only "$pkg" >/dev/null 2>&1 \
       || { echo "apt-get source $pkg failed" >&2; exit 1; })
    (cd "$SRC" && dpkg-source --no-check -x "$(ls -t "${pkg}"_*.dsc | head -n1)" >/dev/null)
    dir="$(find "$SRC" -maxdepth 1 -mindepth 1 -type d -name "${pkg}-*" | head -n1)"
  fi
  echo "$dir"
}

build_cmake() {  # build_cmake NAME SOURCE_DIR STAMP_FILE [cmake args...]
  local name="$1" dir="$2" stamp="$3"; shift 3
  [ -e "$PREFIX/$stamp" ] && return 0
  echo "Building $name for WebAssembly"
  rm -rf "$CACHE/build-$name"
  emcmake cmake -S "$dir" -B "$CACHE/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF "$@" >"$CACHE/build-$name.log" 2>&1 \
    || { tail -40 "$CACHE/build-$name.log"; exit 1; }
  cmake --build "$CACHE/build-$name" -j "$JOBS" >>"$CACHE/build-$name.log" 2>&1 \
    || { tail -40 "$CACHE/build-$name.log"; exit 1; }
  cmake --install "$CACHE/build-$name" >>"$CACHE/build-$name.log" 2>&1
}

bullet="$(unpack bullet)"
build_cmake bullet "$bullet" lib/libBulletDynamics.a \
  -DBUILD_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF \
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_PYBULLET=OFF \
  -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF

recast="$(unpack recastnavigation)"
build_cmake recast "$recast" lib/libDetourTileCache.a \
  -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF

sdl="$(unpack libsdl2)"
build_cmake sdl2 "$sdl" lib/libSDL2.a -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF

# Dear ImGui has no build of its own: the game's web build compiles these sources itself.
imgui="$(unpack imgui)"
ln -sfn "$imgui" "$PREFIX/imgui-src"
echo "Web libraries ready in $PREFIX"
