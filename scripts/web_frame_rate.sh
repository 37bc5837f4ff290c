#!/usr/bin/env bash
# The browser build's frame rate in headless Chromium on the bench's board, at a phone's
# viewport (390 x 844, device pixel ratio 3): median fps and p95 frame interval over SECONDS.
# Usage: scripts/web_frame_rate.sh [SECONDS] (default 10).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset web >/dev/null
cmake --build --preset web
node tests/web/frame_rate.mjs "${1:-10}"
