#!/usr/bin/env bash
# compound_figures.sh -- whole-process figures of the real compound: peak memory (RSS high-water
# mark) and the real-time factor of a headless run, and the peak memory of a windowed run.
#
#   bench/app/compound_figures.sh BUILD_DIR [SIM_SECONDS]     (default 180 simulated seconds)
#
# Goals: peak memory 150 MB or less. The headless factor counts the whole process (start-up and
# the scene load included), so it sits a little under bench_compound's per-frame x_realtime.
set -euo pipefail
build=${1:?usage: compound_figures.sh BUILD_DIR [SIM_SECONDS]}
sim=${2:-180}
captive="$build/app/captive"
[ -x "$captive" ] || { echo "no $captive" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
common=(--seed 3 --pref Difficulty=Normal --pref GameMode=Classic --pref Language=EN --log-level error)

# One run under /usr/bin/time: prints "label  wall_s  peak_MB  [x real time]".
measure() {
    local label=$1 seconds=$2
    shift 2
    rm -rf "$tmp/user" && mkdir -p "$tmp/user"
    /usr/bin/time -f "%e %M" -o "$tmp/time" "$@" --user-dir "$tmp/user" >"$tmp/out" 2>&1 || true
    read -r wall kb < <(tail -n 1 "$tmp/time")
    if [ "$seconds" != 0 ]; then
        awk -v l="$label" -v w="$wall" -v k="$kb" -v s="$seconds" \
            'BEGIN { printf "%-34s wall %7.2f s  peak %6.1f MB  %6.0fx real time\n", l, w, k / 1024, s / w }'
    else
        awk -v l="$label" -v w="$wall" -v k="$kb" 'BEGIN { printf "%-34s wall %7.2f s  peak %6.1f MB\n", l, w, k / 1024 }'
    fi
}

measure "headless, scene 1, nobody playing" "$sim" \
    taskset -c 2-14 "$captive" --headless --scene 1 --sim-seconds "$sim" "${common[@]}"
for route in gate heli sewer; do
    measure "headless, scene 1, autoplay $route" "$sim" \
        taskset -c 2-14 "$captive" --headless --scene 1 --sim-seconds "$sim" --autoplay "$route" "${common[@]}"
done
measure "headless, scene 2, autoplay gate" "$sim" \
    taskset -c 2-14 "$captive" --headless --scene 2 --sim-seconds "$sim" --autoplay gate --seed 3 \
    --pref Difficulty=Nightmare --pref GameMode=Nightmare --pref Language=EN --log-level error
# Windowed, on the two render cores: 1,200 frames of the game with the bot walking.
for scene in 1 2; do
    measure "window (offscreen), scene $scene, 1200 frames" 0 \
        env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy taskset -c 0,1 "$captive" --scene "$scene" --frames 1200 \
        --autoplay gate "${common[@]}"
done
