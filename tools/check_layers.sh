#!/usr/bin/env bash
# Fails when a file includes a layer above its own. The layers, lowest first:
# engine, game/visual and game/core (plain data), game/board, game/manager, game/battle, game/services and
# game/launch, game/scenes, platform (session and gles, then frontend, then the desktop, headless and
# web front ends), apps. Usage: tools/check_layers.sh [repository root]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

status=0
# forbid FOLDER PATTERN: no file under FOLDER includes a header whose path matches PATTERN.
forbid() {
    local hits
    hits=$(grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($2)" "$1" || true)
    if [[ -n "$hits" ]]; then
        echo "$1 must not include $2:"
        echo "$hits"
        status=1
    fi
}

forbid engine 'game/|platform/|apps/'
forbid game 'platform/|apps/'
forbid game/visual 'game/(core|board|manager|battle|services|launch|scenes)/'
forbid game/core 'game/(board|manager|services|scenes)/'
forbid game/board 'game/(manager|services|scenes)/'
forbid game/manager 'game/scenes/'
forbid game/battle 'game/(scenes|services)/'
forbid game/services 'game/scenes/'
forbid game/launch 'game/scenes/'
forbid platform 'apps/'
# The front ends share platform/frontend and never reach into each other.
forbid platform/frontend 'platform/(desktop|web|headless)/'
forbid platform/desktop 'platform/web/'
forbid platform/web 'platform/(desktop|headless)/'
exit $status
