#!/bin/sh
# The headless start-up figure: a whole `lapmon --headless --memory --scene starter1` run with a
# one-line `dump` script, min and median of RUNS (20 unless given), and that run's peak memory
# read from the child's own rusage by a small C launcher (bench/startup_launcher.c).
#   scripts/startup.sh [RUNS] [PROGRAM]     (PROGRAM: build/release/lapmon unless given)
set -eu
cd "$(dirname "$0")/.."
runs=${1:-20}
program=${2:-build/release/lapmon}
launcher=build/startup_launcher
if [ ! -x "$launcher" ] || [ bench/startup_launcher.c -nt "$launcher" ]; then
    mkdir -p build
    cc -O2 -o "$launcher" bench/startup_launcher.c
fi
script=$(mktemp)
trap 'rm -f "$script"' EXIT
echo dump >"$script"
uptime
printf 'launcher alone (/bin/true): '
"$launcher" 1 /bin/true
"$launcher" "$runs" "$program" --headless --memory --scene starter1 --script "$script"
