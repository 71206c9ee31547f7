#!/usr/bin/env bash
# ladder.sh -- the escape rate of the autoplay per difficulty and route, as a Markdown table.
#
#   tools/autoplay/ladder.sh [--skill careful|plain] [--mode Classic|Nightmare] [--seeds 1-20]
#                            [--difficulties "Practice Ghost Easy Normal Hard Extreme Nightmare"] [--jobs 4]
#
# Each cell is escaped runs / runs over the seeds (sweep.sh, --jobs games at once, at most 8), with
# the mean captures of the runs. A harder difficulty should read lower, Practice and Ghost at 100 %.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
skill=careful; mode=Classic; seeds=1-20; jobs=4
difficulties="Practice Ghost Easy Normal Hard Extreme Nightmare"
routes="gate heli sewer"
while [ $# -gt 0 ]; do
  case "$1" in
    --skill) skill="$2"; shift 2 ;;
    --mode) mode="$2"; shift 2 ;;
    --seeds) seeds="$2"; shift 2 ;;
    --difficulties) difficulties="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    *) echo "ladder.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
echo "Escapes per difficulty, skill $skill, mode $mode, seeds $seeds (escaped/runs, mean captures)"
echo
echo "| Difficulty | gate | heli | sewer | all |"
echo "|---|---|---|---|---|"
for d in $difficulties; do
  out="$("$here/sweep.sh" --difficulty "$d" --mode "$mode" --seeds "$seeds" --skill "$skill" --jobs "$jobs")"
  row="| $d |"
  for r in $routes all; do
    if [ "$r" = all ]; then lines="$(grep -E '^(gate|heli|sewer) ' <<<"$out")"; else lines="$(grep -E "^$r " <<<"$out")"; fi
    n=$(grep -c . <<<"$lines"); ok=$(grep -c ' exit 0 ' <<<"$lines")
    caps=$(awk '{for (i = 1; i < NF; i++) if ($i == "captures") s += $(i + 1)} END {printf "%.1f", NR ? s / NR : 0}' <<<"$lines")
    row="$row $ok/$n ($((100 * ok / (n > 0 ? n : 1))) %, $caps) |"
  done
  echo "$row"
done
