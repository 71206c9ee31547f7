#!/usr/bin/env bash
# The web build's browser tests: installs playwright-core from the lock file when it is missing,
# then runs every *.test.mjs with node's test runner, one file at a time (each starts its own
# chromium and server). Every test has its own time limit; WEB_TEST_TIMEOUT bounds the run.
#   tests/web/run.sh [extra node --test options, e.g. --test-name-pattern=autoplay]
# CAPTIVE_WWW (default build-web/www), CAPTIVE_NATIVE (build/app/captive), CHROMIUM override.
set -euo pipefail
cd "$(dirname "$0")"

if ! command -v node >/dev/null; then
  echo "web tests: node is not installed (scripts/install-web-deps.sh installs it)" >&2
  exit 1
fi
if [ ! -f node_modules/playwright-core/package.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi

exec timeout --kill-after=10 "${WEB_TEST_TIMEOUT:-1800}" \
  node --test --test-concurrency=1 "$@" ./*.test.mjs
