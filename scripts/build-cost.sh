#!/usr/bin/env bash
# What a clean build costs, as on a new CI machine: configures and builds the project from scratch
# into a temporary folder without ccache, then prints the build's CPU seconds (user + system of
# every process it ran), its wall time, the number of compiled files, the ten slowest steps and
# the compile time by area, all from .ninja_log. The machine's load is printed before and after,
# since wall times depend on it.
# Usage: scripts/build-cost.sh [CMAKE-ARGUMENTS...]    (e.g. -DKOVA_SANITIZE=ON)
# Environment: JOBS (default: the number of processors), KEEP=1 keeps the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
SOURCE=$(pwd)
JOBS=${JOBS:-$(nproc)}

# A cold build: no compiler launcher, and ccache told to stay out should one be configured anyway.
unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER
export CCACHE_DISABLE=1

BUILD=$(mktemp -d "${TMPDIR:-/tmp}/kova-build-cost-XXXXXX")
if [[ "${KEEP:-0}" != 1 ]]; then
  trap 'rm -rf "$BUILD"' EXIT
fi

echo "load before: $(uptime)"
TIMEFORMAT='%R %U %S'
{ time cmake -S "$SOURCE" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOVA_USE_CCACHE=OFF "$@" \
    >"$BUILD/configure.log" 2>&1; } 2>"$BUILD/configure.time" || { cat "$BUILD/configure.log"; exit 1; }
{ time cmake --build "$BUILD" -j "$JOBS" >"$BUILD/build.log" 2>&1; } 2>"$BUILD/build.time" \
  || { tail -50 "$BUILD/build.log"; exit 1; }
echo "load after:  $(uptime)"

read -r cwall cuser csys <"$BUILD/configure.time"
read -r wall user sys <"$BUILD/build.time"
echo
echo "configure: wall ${cwall} s, CPU $(awk -v u="$cuser" -v s="$csys" 'BEGIN { printf "%.1f", u + s }') s"
echo "build (-j $JOBS): wall ${wall} s, CPU $(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.1f", u + s }') s" \
  "(user ${user} s, system ${sys} s)"

# .ninja_log: start and end (ms), mtime, output, command hash; one line per step of this build.
awk -F'\t' 'NR > 1 && ($4 ~ /\.o$/) { n++ } NR > 1 && ($4 ~ /\.(gch|pch)$/) { p++ }
  END { printf "compiled files: %d (and %d precompiled headers)\n", n, p }' "$BUILD/.ninja_log"

echo
echo "ten slowest steps (wall seconds of each step; the load stretches them):"
# awk rather than head keeps reading to the end: head leaving early would end sort with SIGPIPE,
# which pipefail turns into the end of the script before the table by area.
awk -F'\t' 'NR > 1 { printf "%8.1f  %s\n", ($2 - $1) / 1000, $4 }' "$BUILD/.ninja_log" | sort -rn | awk 'NR <= 10'

echo
echo "compile seconds by area (sum of the compile steps' wall time):"
awk -F'\t' 'NR > 1 && $4 ~ /\.(o|gch|pch)$/ {
    o = $4
    if (o ~ /^tests\//) a = "test programs"
    else if (o ~ /^bench\//) a = "benchmarks"
    else if (o ~ /WebServiceImpl\.dir\/generated\// || o ~ /kovaWS\.dir\/generated\//) a = "generated bindings"
    else if (o ~ /kovaWS\.dir\//) a = "bindings support"
    else if (o ~ /^host\//) a = "host"
    else if (o ~ /goxCore\.dir\//) a = "generic"
    else if (o ~ /inKOVALogic\.dir\// || o ~ /^indesign\//) a = "host layer"
    else if (o ~ /^tools\//) a = "tools"
    else a = "other"
    t[a] += ($2 - $1) / 1000; n[a]++; all += ($2 - $1) / 1000
  }
  END { for (a in t) printf "%8.1f  %5.1f%%  %4d files  %s\n", t[a], 100 * t[a] / all, n[a], a }' \
  "$BUILD/.ninja_log" | sort -rn

if [[ "${KEEP:-0}" == 1 ]]; then
  echo
  echo "build folder kept: $BUILD"
fi
