#!/usr/bin/env bash
# soak_enemy.sh -- the enemy yard soak for 24 hours of game time at 60 frames a second: the headless
# game with a wandering player bot; fails on a crash, a leak (in an AddressSanitizer build) or a
# capture that no day start, offer or death scene follows.
#   tools/soak_enemy.sh [BUILD_DIR] [HOURS] [SEED]      (default build-asan, 24, 1)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build-asan}"
hours="${2:-24}"
seed="${3:-1}"
if [[ ! -x "$build/tools/enemy_soak" ]]; then
    echo "soak_enemy.sh: $build/tools/enemy_soak is not built (ninja -C $build enemy_soak)" >&2
    exit 2
fi
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
exec "$build/tools/enemy_soak" --scene "$here/tests/scenes/enemy_yard.json" --hours "$hours" --seed "$seed"
