#!/usr/bin/env bash
# Runs one benchmark of a benchmark program once at its smallest size, as the tests do: the
# program is told (KOVA_BENCH_ONCE) to run each registration one iteration, one repetition. Fails
# when the program fails, when the benchmark reports an error (SkipWithError) or when nothing by
# that name ran. Nothing is timed.
# Usage: scripts/bench-once.sh PROGRAM BENCHMARK-NAME
set -uo pipefail
program=$1
name=$2
# The name as a regular expression matching it alone.
pattern="^$(printf '%s' "$name" | sed 's/[][\.*^$+?(){}|]/\\&/g')\$"
output=$(KOVA_BENCH_ONCE=1 "$program" --benchmark_filter="$pattern" --benchmark_min_time=0 2>&1)
status=$?
printf '%s\n' "$output"
if ((status != 0)); then
  echo "bench-once: $name: the program ended with $status" >&2
  exit 1
fi
if grep -q "ERROR OCCURRED" <<<"$output"; then
  echo "bench-once: $name reported an error" >&2
  exit 1
fi
if ! grep -q -F -- "$name" <<<"$(grep -v '^Running ' <<<"$output")"; then
  echo "bench-once: $name did not run" >&2
  exit 1
fi
