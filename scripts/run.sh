#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it: in a window where there is a display,
# headless otherwise. Arguments go to the game (see `lapmon --help`).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target lapmon
exec build/release/lapmon "$@"
