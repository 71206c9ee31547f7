#!/usr/bin/env bash
# startup_figures.sh -- whole-process start-up of the real compound, for two builds side by side in
# one run: process start to the end of the first frame and out again (`--frames 1`), headless and
# in an offscreen window, the median of N runs each on a fresh user folder. Runs alternate between
# the builds so a change in the machine's load falls on both alike.
#
#   bench/app/startup_figures.sh BUILD_DIR [BASE_BUILD_DIR] [RUNS]     (default 7 runs)
#
# The window runs come twice: with the driver's shader cache warm (a private cache folder filled
# by one run first) and cold (an empty folder every run).
#
# Goal: process start to the compound's first frame 100 ms or less natively.
set -euo pipefail
build=${1:?usage: startup_figures.sh BUILD_DIR [BASE_BUILD_DIR] [RUNS]}
base=${2:-}
runs=${3:-7}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
common=(--scene 1 --seed 3 --frames 1 --pref Difficulty=Normal --pref GameMode=Classic --pref Language=EN --log-level error)
builds=(${base:+"$base"} "$build")
modes=(headless warm cold)
declare -A label=([headless]="headless, to frame 1 and out" [warm]="window (offscreen), warm shader cache"
                  [cold]="window (offscreen), cold shader cache")

for b in "${builds[@]}"; do
    [ -x "$b/app/captive" ] || { echo "no $b/app/captive" >&2; exit 2; }
done

# Wall milliseconds of one run of a build in a mode.
run_once() {
    local b=$1 mode=$2 key=$3
    rm -rf "$tmp/user" && mkdir -p "$tmp/user"
    local cmd=("$b/app/captive")
    case $mode in
        headless) cmd+=(--headless) ;;
        warm) cmd=(env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DIR="$tmp/cache-$key" "${cmd[@]}") ;;
        cold) rm -rf "$tmp/cold" && mkdir -p "$tmp/cold"
              cmd=(env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DIR="$tmp/cold" "${cmd[@]}") ;;
    esac
    local t0 t1
    t0=$(date +%s%N)
    "${cmd[@]}" "${common[@]}" --user-dir "$tmp/user" >/dev/null 2>&1 || true
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000000))
}

declare -A times
for i in "${!builds[@]}"; do run_once "${builds[$i]}" warm "$i" >/dev/null; done  # fills the warm caches
for _ in $(seq "$runs"); do
    for mode in "${modes[@]}"; do
        for i in "${!builds[@]}"; do times[$i.$mode]+="$(run_once "${builds[$i]}" "$mode" "$i") "; done
    done
done
for i in "${!builds[@]}"; do
    for mode in "${modes[@]}"; do
        printf '%s\n' ${times[$i.$mode]} | sort -n | awk -v l="${builds[$i]}: ${label[$mode]}" \
            '{ v[NR] = $1 } END { printf "%-58s median %5d ms  min %5d ms\n", l, v[int((NR + 1) / 2)], v[1] }'
    done
done
