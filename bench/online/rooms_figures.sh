#!/usr/bin/env bash
# rooms_figures.sh -- the rooms under load, the game's client (rooms_load) beside the engine's
# JavaScript client (bench/server/rooms_load.mjs), each starting services of its own: one
# process with 2,000 lobby clients, then two behind Redis with 4,000, each held HOLD seconds.
#   bench/online/rooms_figures.sh [HOLD]      (default 60; about 6 minutes in all)
# ROOMS_PIN=13,14 runs each service process on its own core (taskset), away from the tools.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
hold=${1:-60}
build=${BUILD:-build}
tool="$root/$build/bench/online/rooms_load"
[ -x "$tool" ] || { echo "$tool is missing: make build" >&2; exit 2; }
command -v redis-server >/dev/null || { echo "redis-server is missing (scripts/install-deps.sh)" >&2; exit 2; }
bash "$root/scripts/service.sh" deps
for processes in 1 2; do
    pin=()
    if [ -n "${ROOMS_PIN:-}" ]; then
        cores=$(echo "$ROOMS_PIN" | cut -d, -f1-"$processes")
        pin=(--pin "$cores")
    fi
    args=(--clients $((2000 * processes)) --hold "$hold" --processes "$processes" "${pin[@]}")
    "$tool" "${args[@]}"
    echo
    node "$root/bench/server/rooms_load.mjs" "${args[@]}"
    echo
done
