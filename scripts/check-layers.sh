#!/usr/bin/env bash
# check-layers.sh -- game code reaches third-party libraries only through platform/.
set -euo pipefail
cd "$(dirname "$0")/.."
dirs=()
for d in game player enemies interaction frontend services online kit; do [ -d "$d" ] && dirs+=("$d"); done
[ ${#dirs[@]} -eq 0 ] && { echo "layers: no game code yet"; exit 0; }
pattern='#include[[:space:]]*[<"](SDL|GL/|epoxy/|btBullet|Bullet|bullet/|Recast|Detour|DetourCrowd|DetourTileCache|imgui|backends/|curl/|asio|boost/|nlohmann/|httplib|stb)'
if grep -rnE "$pattern" "${dirs[@]}"; then
  echo "layers: game code must include only platform/ headers (see DESIGN.md)" >&2
  exit 1
fi
echo "layers: ok"
