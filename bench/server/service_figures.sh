#!/usr/bin/env bash
# service_figures.sh -- the makers' service under load on loopback, the service pinned to one
# core and wrk to another:
#   news      requests a second and p99 latency of POST /news   (goal: 5,000/s, p99 < 10 ms)
#   feedback  stored messages a second                           (goal: 2,000/s)
#   kill      SIGKILL in the middle of a feedback burst: messages answered 200 before the kill
#             against messages stored after a restart              (goal: none lost)
#
#   bench/server/service_figures.sh [SECONDS]    (default 10 per run; needs wrk and taskset)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
seconds=${1:-10}
command -v wrk >/dev/null || { echo "wrk is missing (apt-get install wrk)" >&2; exit 2; }
bash "$root/scripts/service.sh" deps
tmp=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
port=$((20000 + RANDOM % 20000))
base="http://127.0.0.1:$port"
cores=$(nproc)
svc_core=0
load_core=$((cores > 1 ? 1 : 0))

start() {
    PORT=$port DATA_DIR="$tmp/data" FEEDBACK_RATE_LIMIT=0 taskset -c $svc_core node "$root/server/src/main.js" >>"$tmp/service.log" 2>&1 &
    pid=$!
    for _ in $(seq 100); do grep -q '"listening"' "$tmp/service.log" 2>/dev/null && return; sleep 0.05; done
    echo "the service did not start:" >&2; cat "$tmp/service.log" >&2; exit 1
}
stop() { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true; pid=""; : >"$tmp/service.log"; }
stored() {
    node --input-type=module -e "const {FeedbackStore} = await import('$root/server/src/feedbackStore.js');
      const s = new FeedbackStore(process.argv[1]); console.log(s.count()); s.close();" "$tmp/data"
}
# wrk's "Requests/sec", its p99 in ms, and the 2xx answers (completed minus non-2xx).
load() {
    taskset -c $load_core wrk -t1 -c"$1" -d"$2"s --latency -s "$here/$3" "$base$4" >"$tmp/wrk.txt" 2>&1 || true
}
rps() { awk '/Requests\/sec/ {print $2}' "$tmp/wrk.txt"; }
p99() { awk '$1 == "99%" { v = $2; if (v ~ /us$/) { sub(/us$/, "", v); v /= 1000 } else if (v ~ /ms$/) sub(/ms$/, "", v); else if (v ~ /s$/) { sub(/s$/, "", v); v *= 1000 }; print v }' "$tmp/wrk.txt"; }
ok_answers() { awk '/requests in/ {n = $1} /Non-2xx/ {bad = $4} END {print n - bad}' "$tmp/wrk.txt"; }

start
load 32 2 post_news.lua /news  # warm-up
load 32 "$seconds" post_news.lua /news
printf "news      %8.0f requests/s   p99 %6.2f ms   (goal >= 5000/s, p99 < 10 ms)\n" "$(rps)" "$(p99)"

before=$(stored)
load 32 "$seconds" post_feedback.lua /feedback/formResponse
after=$(stored)
awk -v n=$((after - before)) -v s="$seconds" -v p="$(p99)" \
    'BEGIN { printf "feedback  %8.0f stored/s     p99 %6.2f ms   (goal >= 2000/s)\n", n / s, p }'

before=$(stored)
load 32 "$seconds" post_feedback.lua /feedback/formResponse &
wrk_pid=$!
sleep "$(awk -v s="$seconds" 'BEGIN { print s / 2 }')"
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
pid=""
wait "$wrk_pid" || true
answered=$(ok_answers)
: >"$tmp/service.log"
port=$((port + 1))  # the killed process's port may linger a moment; the store is what matters
start
stop
after=$(stored)
lost=$((answered - (after - before)))
[ "$lost" -lt 0 ] && lost=0
echo "kill      answered $answered before the SIGKILL, stored $((after - before)) after the restart: $lost lost   (goal 0)"
