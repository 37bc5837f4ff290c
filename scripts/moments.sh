#!/usr/bin/env bash
# Plays every moment of scripts/moments.txt headless at 540 x 960 and 1080 x 1920 and writes one
# contact sheet per size: DIR/moments-540x960.png and DIR/moments-1080x1920.png (each moment's own
# shot beside them, in DIR/WxH/). Usage: scripts/moments.sh [DIR] [LANGUAGE] (default build/moments;
# LANGUAGE EN, FR or DE plays every moment in that language).
# Exits 1, after writing the sheets, when a moment could not be played; its cell says so.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target lapmon >/dev/null
out=$(realpath -m "${1:-build/moments}")
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One job per moment and size: "W H INDEX", each written out as files the game reads.
/usr/bin/python3 scripts/moments_sheet.py split scripts/moments.txt "$work" ${2:+"$2"} >"$work/jobs"
export LAPMON_BIN=$PWD/build/release/lapmon OUT=$out WORK=$work
play() {
    local w=$1 h=$2 i=$3 dir="$OUT/${1}x${2}"
    mkdir -p "$dir"
    local args=()
    read -r -a args <"$WORK/$i.args"
    [ -s "$WORK/$i.prefs" ] && args+=(--prefs "$WORK/$i.prefs")
    rm -f "$dir/$i.png" "$dir/$i.err"
    local content=()
    [ -d "$WORK/$i.content" ] && content=(LAPMON_CONTENT="$WORK/$i.content")
    env "${content[@]}" SDL_VIDEODRIVER=offscreen "$LAPMON_BIN" --memory --seed 3 --size "$w" "$h" "${args[@]}" \
        --script "$WORK/$i.script" --screenshot "$dir/$i.png" >/dev/null 2>"$dir/$i.log" ||
        { tail -n 1 "$dir/$i.log" >"$dir/$i.err"; rm -f "$dir/$i.png"; }
}
export -f play
xargs -P "${MOMENTS_JOBS:-4}" -L 1 bash -c 'play "$@"' _ <"$work/jobs"
/usr/bin/python3 scripts/moments_sheet.py compose "$work" "$out"
