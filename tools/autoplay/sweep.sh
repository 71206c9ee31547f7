#!/usr/bin/env bash
# sweep.sh -- every autoplay route over a range of seeds, headless; prints one line a run and a summary.
#
#   tools/autoplay/sweep.sh [--captive BIN] [--scene N|FILE] [--difficulty D] [--seeds FIRST-LAST]
#                           [--sim-seconds S] [--routes "gate heli sewer"]
#
# Exit 0 when every run escaped (on "Practice" each must); on other difficulties a run may be caught, so
# there only a crash (exit code other than 0 or 1) fails the sweep. Not run by CI: it takes minutes on the compound.
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
captive="$here/build/app/captive"
scene=1
difficulty=Practice
seeds=1-20
sim=1800
routes="gate heli sewer"
while [ $# -gt 0 ]; do
  case "$1" in
    --captive) captive="$2"; shift 2 ;;
    --scene) scene="$2"; shift 2 ;;
    --difficulty) difficulty="$2"; shift 2 ;;
    --seeds) seeds="$2"; shift 2 ;;
    --sim-seconds) sim="$2"; shift 2 ;;
    --routes) routes="$2"; shift 2 ;;
    *) echo "sweep.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
[ -x "$captive" ] || { echo "sweep.sh: no program at $captive (build it, or pass --captive)" >&2; exit 2; }
first="${seeds%-*}"; last="${seeds#*-}"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
escaped=0; failed=0; crashed=0
for route in $routes; do
  for seed in $(seq "$first" "$last"); do
    user="$work/$route-$seed"; mkdir -p "$user"
    "$captive" --headless --scene "$scene" --seed "$seed" --sim-seconds "$sim" --autoplay "$route" \
      --pref Difficulty="$difficulty" --pref GameMode=Classic --pref Language=EN \
      --user-dir "$user" --trace "$user/trace.jsonl" >"$user/log" 2>&1
    rc=$?
    caps=$(grep -c '"event":"captured"' "$user/trace.jsonl" 2>/dev/null)
    t=$(tail -n 1 "$user/trace.jsonl" 2>/dev/null | grep -o '"t":[0-9.]*' | cut -d: -f2)
    why=$(grep -E 'autoplay: (gave up|the time ran out)' "$user/log" | head -n 1)
    printf '%-6s seed %3s  exit %s  %7.1f s  captures %s  %s\n' "$route" "$seed" "$rc" "${t:-0}" "${caps:-0}" "$why"
    case $rc in
      0) escaped=$((escaped + 1)) ;;
      1) failed=$((failed + 1)) ;;
      *) crashed=$((crashed + 1)); cp "$user/log" "/tmp/autoplay-$route-$seed.log"; echo "  log kept in /tmp/autoplay-$route-$seed.log" ;;
    esac
  done
done
echo "escaped $escaped, not escaped $failed, crashed $crashed"
[ "$crashed" -eq 0 ] || exit 1
[ "$difficulty" != Practice ] || [ "$failed" -eq 0 ]
