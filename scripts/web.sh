#!/usr/bin/env bash
# Installs what is missing, builds the browser build and serves its page on this machine only:
# open http://localhost:PORT/ (default 8080). Ctrl-C ends it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset web >/dev/null
cmake --build --preset web
exec node platform/web/serve.mjs build/web/site "${1:-8080}"
