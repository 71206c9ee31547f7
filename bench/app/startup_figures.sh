#!/usr/bin/env bash
# startup_figures.sh -- whole-process start-up of the real compound, for two builds side by side in
# one run: process start to the end of the first frame and out again (`--frames 1`), headless and
# in an offscreen window, the median of N runs each on a fresh user folder.
#
#   bench/app/startup_figures.sh BUILD_DIR [BASE_BUILD_DIR] [RUNS]     (default 7 runs)
#
# Goal: process start to the compound's first frame 100 ms or less natively.
set -euo pipefail
build=${1:?usage: startup_figures.sh BUILD_DIR [BASE_BUILD_DIR] [RUNS]}
base=${2:-}
runs=${3:-7}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
common=(--scene 1 --seed 3 --frames 1 --pref Difficulty=Normal --pref GameMode=Classic --pref Language=EN --log-level error)

# Median wall milliseconds of `runs` runs of one command line: "label  median_ms  min_ms".
measure() {
    local label=$1
    shift
    local times=()
    for _ in $(seq "$runs"); do
        rm -rf "$tmp/user" && mkdir -p "$tmp/user"
        local t0 t1
        t0=$(date +%s%N)
        "$@" "${common[@]}" --user-dir "$tmp/user" >/dev/null 2>&1 || true
        t1=$(date +%s%N)
        times+=($(((t1 - t0) / 1000000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk -v l="$label" '{ v[NR] = $1 } END { printf "%-44s median %5d ms  min %5d ms\n", l, v[int((NR + 1) / 2)], v[1] }'
}

for b in ${base:+"$base"} "$build"; do
    captive="$b/app/captive"
    [ -x "$captive" ] || { echo "no $captive" >&2; exit 2; }
    measure "$b: headless, to frame 1 and out" "$captive" --headless
    measure "$b: window (offscreen), to frame 1 and out" env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$captive"
done
