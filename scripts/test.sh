#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
./scripts/build.sh
cd "$BUILD_DIR"
ctest --output-on-failure -j "$(nproc)" "$@"
