#!/usr/bin/env bash
# Takes a picture of a page with headless chromium: scripts/ui-shot.sh PAGE OUT.png WIDTH HEIGHT.
# A fresh profile in a temporary folder, no sandbox (the tests run as root), no GPU, and nothing
# that calls out (no background networking, component updates or sync); at most 60 seconds.
# Chromium comes from scripts/deps.sh.
set -euo pipefail
if [[ $# -ne 4 ]]; then
  echo "usage: $0 PAGE OUT.png WIDTH HEIGHT" >&2
  exit 2
fi
page=$1 out=$2 width=$3 height=$4
[[ "$width" =~ ^[0-9]+$ && "$height" =~ ^[0-9]+$ ]] || { echo "ui-shot: WIDTH and HEIGHT are pixel counts" >&2; exit 2; }
[[ -f "$page" ]] || { echo "ui-shot: no page $page" >&2; exit 1; }
browser=$(command -v chromium || true)
if [[ -z "$browser" ]]; then
  echo "ui-shot: chromium is not installed (scripts/deps.sh installs it)" >&2
  exit 1
fi
page_path=$(cd "$(dirname "$page")" && pwd)/$(basename "$page")
mkdir -p "$(dirname "$out")"
out_path=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
profile=$(mktemp -d "${TMPDIR:-/tmp}/ui-shot-XXXXXX")
trap 'rm -rf "$profile"' EXIT
rm -f "$out_path"
timeout 60 "$browser" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync --hide-scrollbars \
  --force-device-scale-factor=1 --user-data-dir="$profile" --window-size="$width,$height" \
  --screenshot="$out_path" "file://$page_path" >"$profile/chromium.log" 2>&1 || {
  echo "ui-shot: chromium failed on $page" >&2
  tail -5 "$profile/chromium.log" >&2
  exit 1
}
[[ -s "$out_path" ]] || { echo "ui-shot: chromium wrote no picture" >&2; exit 1; }
