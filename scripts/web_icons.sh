#!/usr/bin/env bash
# Draws the page's icons from the browser build's own starter picker into platform/web/page/icons,
# then builds again to pack them. Run it when the creatures' look changes.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset web >/dev/null
cmake --build --preset web
node tests/web/make_icons.mjs
cmake --build --preset web
