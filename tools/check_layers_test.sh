#!/usr/bin/env bash
# The layer check passes on the sources as they are and fails on a copy with one planted include
# of each kind it must refuse. Usage: tools/check_layers_test.sh [repository root]
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp -r "$root/engine" "$root/game" "$root/platform" "$root/apps" "$copy/"
"$root/tools/check_layers.sh" "$copy" >/dev/null || { echo "the sources as they are fail the check"; exit 1; }

failures=0
# plant FILE HEADER EXPECTED: FILE includes HEADER, and the check must fail saying EXPECTED.
plant() {
    cp "$copy/$1" "$copy/$1.orig"
    printf '#include "%s"\n' "$2" >>"$copy/$1"
    if output=$("$root/tools/check_layers.sh" "$copy"); then
        echo "not refused: $1 including $2"
        failures=$((failures + 1))
    elif [[ $output != *"$1:"*"$3"* ]]; then
        echo "refused without naming the line and reason ($3): $output"
        failures=$((failures + 1))
    fi
    mv "$copy/$1.orig" "$copy/$1"
}
plant game/manager/progression.cpp game/battle/battle_manager.h "a higher layer"
plant game/manager/progression.cpp game/launch/starter_intro_manager.h "a higher layer"
plant game/board/tile.cpp game/manager/kelm_manager.h "a higher layer"
plant engine/core/world.cpp game/core/content.h "a higher layer"
plant game/visual/fps.cpp platform/session/session.h "a higher layer"
plant platform/desktop/desktop_app.cpp platform/web/web_app.h "a peer on its own layer"
plant game/board/tile.cpp game/services/ads_manager.h "a peer on its own layer"
# An include of its own folder or of a lower layer is allowed.
printf '#include "game/launch/starter_picker.h"\n#include "engine/core/world.h"\n' >>"$copy/game/launch/starter_picker.cpp"
"$root/tools/check_layers.sh" "$copy" >/dev/null || { echo "a downward include was refused"; failures=$((failures + 1)); }
exit $((failures > 0))
