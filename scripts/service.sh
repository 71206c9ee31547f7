#!/usr/bin/env bash
# service.sh -- the makers' service (server/) for development:
#   service.sh deps          npm ci when the lock file changed since the last install
#   service.sh run           the service in the foreground (`make server`)
#   service.sh play GAME...  the game, with the service started in the background first when
#                            none answers on its port, and stopped again when the game exits
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SERVER="$ROOT/server"
HOST="${HOST:-127.0.0.1}"
PORT="${PORT:-2567}"

deps() {
    command -v npm >/dev/null || { echo "service.sh: npm is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
    local stamp="$SERVER/node_modules/.package-lock.json"
    if [ ! -f "$stamp" ] || [ "$SERVER/package-lock.json" -nt "$stamp" ]; then
        (cd "$SERVER" && npm ci --no-audit --no-fund --loglevel=error)
    fi
}

answers() {
    node -e 'fetch(process.argv[1], {signal: AbortSignal.timeout(1000)}).then(r => r.json()).then(j => process.exit(j.service === "captive" ? 0 : 1), () => process.exit(1))' \
        "http://$HOST:$PORT/health"
}

# The alert token both sides share on a developer machine: made once, kept owner-only, and
# handed to the game through its user settings file, never on a command line.
dev_token() {
    local user_dir="${XDG_DATA_HOME:-$HOME/.local/share}/captive"
    mkdir -p "$user_dir"
    node - "$user_dir/settings.json" <<'JS'
const fs = require('fs'), crypto = require('crypto');
const file = process.argv[2];
let s = {};
try { s = JSON.parse(fs.readFileSync(file, 'utf8')); } catch (e) { if (e.code !== 'ENOENT') { console.error(`${file}: ${e.message}`); process.exit(1); } }
s.alert = s.alert || {};
if (!/^[0-9a-f]{40}$/.test(s.alert.token || '')) {
  s.alert.token = crypto.randomBytes(20).toString('hex');
  fs.writeFileSync(file + '.tmp', JSON.stringify(s, null, 2) + '\n', { mode: 0o600 });
  fs.renameSync(file + '.tmp', file);
}
fs.chmodSync(file, 0o600);
process.stdout.write(s.alert.token);
JS
}

case "${1:-}" in
    deps) deps ;;
    run)
        deps
        exec node "$SERVER/src/main.js"
        ;;
    play)
        shift
        deps
        pid=""
        if ! answers; then
            if [ -z "${ALERT_TOKEN:-}" ]; then ALERT_TOKEN="$(dev_token)"; fi
            log="${DATA_DIR:-$SERVER/data}/service.log"
            mkdir -p "$(dirname "$log")"
            ALERT_TOKEN="$ALERT_TOKEN" HOST="$HOST" PORT="$PORT" node "$SERVER/src/main.js" >>"$log" 2>&1 &
            pid=$!
            trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true' EXIT
            for _ in $(seq 50); do answers && break; kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
            answers || echo "service.sh: the service did not start; see $log (the game runs without news)" >&2
        fi
        args=()
        if [ "$PORT" != 2567 ] || [ "$HOST" != 127.0.0.1 ]; then
            base="http://$HOST:$PORT"
            args=(--set "online.newsUrl=$base/news" --set "online.feedbackFormUrl=$base/feedback/formResponse"
                  --set "online.feedbackViewUrl=$base/feedback/viewform" --set "online.alertServer=$base")
        fi
        "$@" "${args[@]}"
        ;;
    *) echo "usage: service.sh deps | run | play GAME [ARGS...]" >&2; exit 2 ;;
esac
