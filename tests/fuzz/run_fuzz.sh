#!/usr/bin/env bash
# run_fuzz.sh BIN SECONDS REGRESSION_DIR [SEED_GLOB...] -- one bounded fuzz run (FUZZ_SECONDS
# in the environment overrides SECONDS: `make fuzz`).
# The working corpus starts from the seeds (shipped files) and lives in a temp folder; the
# regression folder holds inputs that once failed and is read, never written.
set -u
bin=$1 secs=${FUZZ_SECONDS:-$2} regress=$3
shift 3
work=$(mktemp -d "${TMPDIR:-/tmp}/captive_fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/seeds"
shopt -s nullglob
for g in "$@"; do
  for f in $g; do cp "$f" "$work/seeds/$(echo "$f" | tr / _)"; done
done
dirs=("$work/corpus" "$work/seeds")
[ -d "$regress" ] && dirs+=("$regress")
# Each input within 20 s and 1 GB, whatever it holds.
TMPDIR="$work" "$bin" -max_total_time="$secs" -timeout=20 -rss_limit_mb=1024 -print_final_stats=1 \
  -artifact_prefix="$work/" "${dirs[@]}" 2>"$work/log"
rc=$?
tail -n 12 "$work/log"
if [ $rc -ne 0 ]; then
  keep="${FUZZ_ARTIFACTS:-$PWD/build-asan/fuzz-artifacts}"
  mkdir -p "$keep"
  for a in "$work"/crash-* "$work"/timeout-* "$work"/oom-* "$work"/leak-* "$work"/slow-unit-*; do
    cp "$a" "$keep/" && echo "kept $keep/$(basename "$a"): add it to $regress as a regression case"
  done
  grep -m 40 -E "ERROR|SUMMARY|#[0-9]+ " "$work/log" | head -60
fi
exit $rc
