#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when one is missing (chromium:
# the UI toolkit's pictures are looked at in a headless browser, scripts/ui-shot.sh; libgif-dev:
# the tests compare the UI's GIF decoder with giflib).
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config lld
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  gsoap libgsoap-dev libssl-dev libcurl4-openssl-dev zlib1g-dev libminizip-dev
  libcpp-httplib-dev libpugixml-dev nlohmann-json3-dev libicu-dev
  openssl ca-certificates curl python3
  libpng-dev libjpeg-dev libxml2-dev duktape-dev
  libgif-dev
  chromium
)

missing=()
for p in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [[ $(id -u) -eq 0 ]] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
