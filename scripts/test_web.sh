#!/usr/bin/env bash
# Installs what is missing, builds the browser build and runs its tests in headless Chromium at a
# phone's viewport with touch. Screenshots go to build/web/shots (LAPMON_WEB_SHOTS elsewhere).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset web >/dev/null
cmake --build --preset web
npm test --prefix tests/web
