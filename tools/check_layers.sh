#!/usr/bin/env bash
# Fails when a file includes a header of a layer above its own, or of another folder on its own
# layer. Usage: tools/check_layers.sh [repository root]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# The layers, lowest first. Folders on one line are peers: none includes another.
layers='
engine
game/core game/visual
game/board game/services
game/manager
game/battle
game/launch
game/scenes
platform/session platform/gles
platform/frontend platform/autoplay
platform/desktop platform/web
apps
'

files=()
for folder in $layers; do
    [[ -d $folder ]] && while IFS= read -r -d '' file; do files+=("$file"); done \
        < <(find "$folder" \( -name '*.h' -o -name '*.cpp' \) -print0)
done
[[ ${#files[@]} -gt 0 ]] || exit 0

# Each file's folder and each included header's folder are the longest listed prefix of its path.
awk -v layers="$layers" '
BEGIN {
    n = split(layers, lines, "\n")
    level = 0
    for (i = 1; i <= n; ++i) {
        if (lines[i] ~ /^[[:space:]]*$/) continue
        ++level
        m = split(lines[i], folders, " ")
        for (j = 1; j <= m; ++j) layer[folders[j]] = level
    }
    status = 0
}
function folder_of(path,    best, f) {
    best = ""
    for (f in layer)
        if (index(path, f "/") == 1 && length(f) > length(best)) best = f
    return best
}
FNR == 1 { own = folder_of(FILENAME) }
/^[[:space:]]*#[[:space:]]*include[[:space:]]*"/ {
    header = $0
    sub(/^[^"]*"/, "", header)
    sub(/".*$/, "", header)
    other = folder_of(header)
    if (other == "" || other == own) next
    if (layer[other] > layer[own]) why = "a higher layer"
    else if (layer[other] == layer[own]) why = "a peer on its own layer"
    else next
    printf "%s:%d: %s includes %s, %s\n", FILENAME, FNR, own, header, why
    status = 1
}
END { exit status }
' "${files[@]}"
