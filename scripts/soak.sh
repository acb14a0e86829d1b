#!/usr/bin/env bash
# The server-mode runner's soak check: starts the sample server, then runs N cycles of a road in
# one runner process and prints its resident memory after 10 %, 50 % and all of the cycles, with
# the growth from 10 % to the end. Two roads, each in a runner of its own:
#   place:  open the modular catalogue, place P100 through the module template D10, update, close
#   update: one document (the catalogue with P100 placed), updated N times
# Usage: [JOBS=N] scripts/soak.sh [--cycles N] [--road place|update|both] [--no-build]
# (default: 2000 cycles, both roads). Not part of scripts/test.sh. Leaves nothing running.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
CYCLES=2000
ROAD=both
BUILD=1
while (($#)); do
  case "$1" in
    --cycles) CYCLES=${2:?--cycles needs a number}; shift 2 ;;
    --road) ROAD=${2:?--road needs place, update or both}; shift 2 ;;
    --no-build) BUILD=0; shift ;;
    -h|--help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "soak: unknown argument $1 (--help lists them)" >&2; exit 2 ;;
  esac
done
[[ "$CYCLES" =~ ^[0-9]+$ && "$CYCLES" -ge 10 ]] || { echo "soak: --cycles needs a number of at least 10" >&2; exit 2; }
case "$ROAD" in place|update|both) ;; *) echo "soak: --road is place, update or both" >&2; exit 2 ;; esac
if ((BUILD)); then
  ./scripts/build.sh kova-sample-server kova-runner inKOVALogicCS6 >/dev/null
fi
SERVER_BIN="$BUILD_DIR/tools/sample-server/kova-sample-server"
RUNNER_BIN="$BUILD_DIR/tools/kova-runner/kova-runner"

WORK=$(mktemp -d)
SERVER_PID=""
cleanup() {
  if [[ -n "$SERVER_PID" ]]; then
    kill "$SERVER_PID" 2>/dev/null || true
    wait "$SERVER_PID" 2>/dev/null || true
  fi
  [[ -n "${SOAK_KEEP:-}" ]] || rm -rf "$WORK"
}
trap cleanup EXIT

source scripts/sample-server-start.sh
start_sample_server soak "$SERVER_BIN" samples/server "$WORK"

TEMPLATE="$PWD/samples/templates/modular-catalogue.json"
echo '{"arguments": {"KOVA_PASSWORD": "demo"}}' >"$WORK/settings.json"
PLACE="var d = app.activeDocument; d.pages[0].placeObject('1', 'Main', 'P100', 'Product', false, false, 'D10', true, 0, 10, 'V-100');"
UPDATE="app.activeDocument.update(true, true, true, false, [], [], [], false, false, false, false, false);"
# The log-in, and images downloaded into the process folder (the shared asset folder is not
# mounted here).
header() {
  echo "eval app.kovaLogic.dbConnect(SERVER, USER, KOVA_PASSWORD)"
  echo "eval app.kovaLogic.setValue('UDAP', '0')"
}

# Runs a batch whose cycles each end with a step starting with $2 and prints the memory line.
soak() {
  local name=$1 marker=$2 batch=$3
  mkdir -p "$WORK/home-$name"
  local started=$SECONDS
  if ! HOME="$WORK/home-$name" "$RUNNER_BIN" --memory --settings "$WORK/settings.json" --batch "$batch" \
      "SERVER=http://127.0.0.1:$PORT" USER=demo >"$WORK/$name.out" 2>&1; then
    echo "soak: the $name road failed:" >&2
    grep -m 3 '^error' "$WORK/$name.out" >&2 || tail -n 5 "$WORK/$name.out" >&2
    exit 1
  fi
  awk -v marker="$marker" -v cycles="$CYCLES" -v name="$name" -v seconds=$((SECONDS - started)) '
    /^step [0-9]+: / { step = $0; sub(/^step [0-9]+: /, "", step); next }
    /^memory: / && index(step, marker) == 1 {
      done++
      if (done == int(cycles / 10)) ten = $2
      if (done == int(cycles / 2)) half = $2
      last = $2; records = $0; sub(/^.*records: /, "", records)
    }
    END {
      if (done < cycles || ten == 0) { printf "soak: %s: only %d of %d cycles measured\n", name, done, cycles > "/dev/stderr"; exit 1 }
      printf "%-7s %d cycles in %d s: RSS %.1f MB at 10 %%, %.1f MB at 50 %%, %.1f MB at the end: growth %+.1f %%; records at the end: %s\n",
        name, cycles, seconds, ten / 1024, half / 1024, last / 1024, (last - ten) * 100 / ten, records
    }' "$WORK/$name.out"
}

if [[ "$ROAD" == place || "$ROAD" == both ]]; then
  {
    header
    for ((i = 0; i < CYCLES; i++)); do
      echo "open $TEMPLATE"
      echo "eval $PLACE $UPDATE"
      echo "close"
    done
  } >"$WORK/place.batch"
  soak place close "$WORK/place.batch"
fi
if [[ "$ROAD" == update || "$ROAD" == both ]]; then
  {
    header
    echo "open $TEMPLATE"
    echo "eval $PLACE"
    for ((i = 0; i < CYCLES; i++)); do
      echo "eval $UPDATE"
    done
    echo "close"
  } >"$WORK/update.batch"
  soak update "eval app.activeDocument.update" "$WORK/update.batch"
fi
