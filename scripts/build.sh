#!/usr/bin/env bash
# Configures and builds the project into ${BUILD_DIR:-build}: everything, or only the targets
# named as arguments (and what they need), with JOBS jobs at once (default: one per processor).
# SANITIZE=1 builds with AddressSanitizer and UBSan (KOVA_SANITIZE) into ${BUILD_DIR:-build-asan},
# a folder of its own, so the normal build is left as it is.
# Usage: [JOBS=N] [SANITIZE=1] scripts/build.sh [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
CONFIGURE=()
if [[ "${SANITIZE:-0}" == 1 ]]; then
  BUILD_DIR=${BUILD_DIR:-build-asan}
  CONFIGURE+=(-DKOVA_SANITIZE=ON)
else
  BUILD_DIR=${BUILD_DIR:-build}
fi
JOBS=${JOBS:-$(nproc)}
./scripts/deps.sh
if [[ ! -f "$BUILD_DIR/build.ninja" ]]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "${CONFIGURE[@]}"
elif ((${#CONFIGURE[@]})); then
  cmake "$BUILD_DIR" "${CONFIGURE[@]}" >/dev/null
fi
if (($#)); then
  cmake --build "$BUILD_DIR" -j "$JOBS" --target "$@"
else
  cmake --build "$BUILD_DIR" -j "$JOBS"
fi
