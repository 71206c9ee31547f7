#!/usr/bin/env bash
# luminance_table.sh -- shoots the compound from bench_compound's views (Classic on "Normal", the
# night mode on "Nightmare" without and with the flashlight in hand) and prints each view's mean
# luma (0..255) as a table, checked against the figures the lighting is tuned to:
#   Classic: 40 or more indoors, 55 or more outdoors; the night without the torch: at most 0.6 of
#   Classic's; inside the beam (a disc at the centre): at least Classic's same disc.
#
#   tools/luminance_table.sh BUILD_DIR SHOTS_DIR        (exit 1 when a figure is missed)
#
# CAPTIVE_BENCH_DATA=DIR shoots another data folder (a snapshot of an older tree, say).
set -euo pipefail
build=${1:?usage: luminance_table.sh BUILD_DIR SHOTS_DIR}
shots=${2:?usage: luminance_table.sh BUILD_DIR SHOTS_DIR}
bench="$build/bench/app/bench_compound"
[ -x "$bench" ] || { echo "no $bench" >&2; exit 2; }
mkdir -p "$shots"
SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=dummy "$bench" --shots="$shots" >"$shots/luma.txt" 2>"$shots/log.txt"
awk '
$1 == "shot" { mean[$3, $4] = $5; disc[$3, $4] = $6; if (!($4 in seen)) { seen[$4] = 1; order[n++] = $4 } }
END {
    printf "| view | where | Classic | night, no torch | ratio | Classic centre | beam centre | met |\n"
    printf "|---|---|---:|---:|---:|---:|---:|---|\n"
    bad = 0
    for (i = 0; i < n; ++i) {
        v = order[i]
        indoor = (v == "cell" || v == "corridor")
        c = mean["classic", v]; d = mean["nightmare_dark", v]
        cc = disc["classic", v]; b = disc["nightmare_torch", v]
        ratio = c > 0 ? d / c : 0
        ok = c >= (indoor ? 40 : 55) && ratio <= 0.6 && b >= cc
        bad += !ok
        printf "| %s | %s | %.1f | %.1f | %.2f | %.1f | %.1f | %s |\n", v, indoor ? "indoors" : "outdoors", c, d, ratio, cc, b, ok ? "yes" : "NO"
    }
    exit bad > 0
}' "$shots/luma.txt"
