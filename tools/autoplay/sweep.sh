#!/usr/bin/env bash
# sweep.sh -- every autoplay route over a range of seeds, headless; prints one line a run and a summary.
#
#   tools/autoplay/sweep.sh [--captive BIN] [--scene N|FILE] [--difficulty D] [--mode Classic|Nightmare]
#                           [--seeds FIRST-LAST] [--sim-seconds S] [--routes "gate heli sewer"] [--test-layout]
#                           [--skill plain|careful] [--jobs N]
#
# --mode sets the "GameMode" preference (scene 2 is played in "Nightmare"); --test-layout plays a copy
# of the data folder whose item placer uses its fixed test layout. Each line: exit code, simulated
# seconds at the last trace line, wall seconds, captures and, for a run that did not escape, why.
# --skill picks the bot's play (--autoplay-skill); --jobs runs that many games at once (at most 8,
# the machine is shared), the lines still in route and seed order.
#
# Exit 0 when every run escaped (on "Practice" each must); on other difficulties a run may be caught, so
# there only a crash (exit code other than 0 or 1) fails the sweep. Not run by CI: it takes minutes on the compound.
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
captive="$here/build/app/captive"
scene=1
difficulty=Practice
mode=Classic
testLayout=0
seeds=1-20
sim=1800
routes="gate heli sewer"
skill=plain
jobs=1
while [ $# -gt 0 ]; do
  case "$1" in
    --captive) captive="$2"; shift 2 ;;
    --scene) scene="$2"; shift 2 ;;
    --difficulty) difficulty="$2"; shift 2 ;;
    --mode) mode="$2"; shift 2 ;;
    --test-layout) testLayout=1; shift ;;
    --seeds) seeds="$2"; shift 2 ;;
    --sim-seconds) sim="$2"; shift 2 ;;
    --routes) routes="$2"; shift 2 ;;
    --skill) skill="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    *) echo "sweep.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
[ -x "$captive" ] || { echo "sweep.sh: no program at $captive (build it, or pass --captive)" >&2; exit 2; }
case "$jobs" in [1-8]) ;; *) echo "sweep.sh: --jobs takes 1 to 8" >&2; exit 2 ;; esac
first="${seeds%-*}"; last="${seeds#*-}"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
dataArgs=()
if [ "$testLayout" -eq 1 ]; then
  cp -r "$here/data" "$work/data"
  python3 - "$work/data/scenes" <<'PY' || { echo "sweep.sh: could not switch the test layout on" >&2; exit 2; }
import json, os, sys
for name in os.listdir(sys.argv[1]):
    path = os.path.join(sys.argv[1], name)
    if not name.endswith(".json"):
        continue
    scene = json.load(open(path))
    found = False
    def walk(objects):
        global found
        for o in objects:
            for c in o.get("components", []):
                if c.get("type") == "ObjectPlacer":
                    c["testMode"] = True
                    found = True
            walk(o.get("children", []))
    walk(scene.get("objects", []))
    if found:
        json.dump(scene, open(path, "w"), indent=1)
PY
  dataArgs=(--data-dir "$work/data")
fi
# One game: its line into $work/$route-$seed.line, its exit code into .rc.
play() {
  local route=$1 seed=$2 user="$work/$1-$2"
  mkdir -p "$user"
  local started; started=$(date +%s.%N)
  "$captive" --headless "${dataArgs[@]}" --scene "$scene" --seed "$seed" --sim-seconds "$sim" --autoplay "$route" \
    --autoplay-skill "$skill" --pref Difficulty="$difficulty" --pref GameMode="$mode" --pref Language=EN \
    --user-dir "$user" --trace "$user/trace.jsonl" >"$user/log" 2>&1
  local rc=$?
  local wall; wall=$(echo "$(date +%s.%N) - $started" | bc)
  local caps; caps=$(grep -c '"event":"captured"' "$user/trace.jsonl" 2>/dev/null)
  local t; t=$(tail -n 1 "$user/trace.jsonl" 2>/dev/null | grep -o '"t":[0-9.]*' | cut -d: -f2)
  local why; why=$(grep -E 'autoplay: (gave up|the time ran out)' "$user/log" | head -n 1)
  printf '%-6s seed %3s  exit %s  sim %7.1f s  wall %5.1f s  captures %s  %s\n' "$route" "$seed" "$rc" "${t:-0}" "$wall" "${caps:-0}" "$why" >"$user.line"
  echo "$rc" >"$user.rc"
}
for route in $routes; do
  for seed in $(seq "$first" "$last"); do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
    play "$route" "$seed" &
  done
done
wait
escaped=0; failed=0; crashed=0
for route in $routes; do
  for seed in $(seq "$first" "$last"); do
    cat "$work/$route-$seed.line"
    rc=$(cat "$work/$route-$seed.rc")
    case $rc in
      0) escaped=$((escaped + 1)) ;;
      1) failed=$((failed + 1)) ;;
      *) crashed=$((crashed + 1)); cp "$work/$route-$seed/log" "/tmp/autoplay-$route-$seed.log"; echo "  log kept in /tmp/autoplay-$route-$seed.log" ;;
    esac
  done
done
echo "escaped $escaped, not escaped $failed, crashed $crashed"
[ "$crashed" -eq 0 ] || exit 1
[ "$difficulty" != Practice ] || [ "$failed" -eq 0 ]
