#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
# The tests run two per processor (TEST_JOBS overrides): many of them spend their time waiting,
# on the sample server, on a time-out they check or on a child process, and leave their core idle.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
./scripts/build.sh
cd "$BUILD_DIR"
ctest --output-on-failure -j "${TEST_JOBS:-$((2 * $(nproc)))}" "$@"
