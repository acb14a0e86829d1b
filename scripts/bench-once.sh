#!/usr/bin/env bash
# Runs one benchmark of a benchmark program once at its smallest size, as the tests do: the
# program is told (KOVA_BENCH_ONCE) to run each registration one iteration, one repetition. Fails
# when the program fails, when the benchmark reports an error (SkipWithError) or when no result
# line of that name was printed (nothing by that name ran). Nothing is timed.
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
# The benchmark's own result line: its name, then its figures. A name that matches nothing makes
# the library say so (a line that holds the name too) and end with 0.
if ! NAME=$name awk '
    substr($0, 1, length(ENVIRON["NAME"]) + 1) == ENVIRON["NAME"] " " { found = 1 }
    END { exit !found }' <<<"$output"; then
  echo "bench-once: $name did not run (no result line of that name)" >&2
  exit 1
fi
