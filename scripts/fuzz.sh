#!/usr/bin/env bash
# Builds the fuzz targets with clang (address and undefined-behaviour sanitizers) and runs each for
# SECONDS (default 30), all at once. Every input under fuzz/corpus/TARGET is replayed first: they
# are the seeds and the inputs that once crashed. New findings are written to build/fuzz/findings;
# any finding makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
seconds="${1:-30}"
# Undefined behaviour shows where it happened, as address errors do.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}print_stacktrace=1"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
out=build/fuzz/findings
mkdir -p "$out"
pids=()
targets=()
for binary in build/fuzz/fuzz/*_fuzz; do
  target="$(basename "$binary")"
  # The fuzzer adds to its corpus folder, so it works on a copy and the sources stay as they are.
  work="build/fuzz/corpus/$target"
  mkdir -p "$work"
  cp -f fuzz/corpus/"$target"/* "$work"/
  "$binary" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$out/$target-" \
    "$work" >"$out/$target.log" 2>&1 &
  pids+=($!)
  targets+=("$target")
done
failed=0
for i in "${!pids[@]}"; do
  target="${targets[$i]}"
  status=0
  wait "${pids[$i]}" || status=$?
  runs="$(grep -o 'number_of_executed_units: [0-9]*' "$out/$target.log" | grep -o '[0-9]*$' || true)"
  if [ "$status" -eq 0 ]; then
    echo "$target: ${runs:-?} runs, no finding"
  else
    echo "$target: FINDING after ${runs:-?} runs (see $out/$target.log):"
    grep -E 'ERROR|runtime error|^ +#[0-3] ' "$out/$target.log" | head -8 || true
    failed=1
  fi
done
exit "$failed"
