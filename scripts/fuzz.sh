#!/usr/bin/env bash
# Builds every fuzz target (tools/fuzz) with clang, libFuzzer and the address and undefined-
# behaviour sanitizers into ${FUZZ_BUILD_DIR:-build-fuzz}, then runs each for SECONDS (default 60)
# on one core, one after the other, and prints per target the inputs it ran, inputs per second and
# its findings. Each target keeps its corpus in build-fuzz/fuzz-corpus/NAME between runs and
# writes what it finds (crash-*, leak-*, timeout-*, oom-*) into build-fuzz/fuzz-findings/NAME. An
# empty corpus starts from the seeds in tools/fuzz/seeds/NAME, where there are any.
# Usage: [JOBS=N] scripts/fuzz.sh [--build-only | --no-build] [SECONDS] [TARGET...]
# Exit code: 0 no findings; 1 a target found something; 2 bad usage or a failed build.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
JOBS=${JOBS:-$(nproc)}
BUILD=1
RUN=1
SECONDS_EACH=60
TARGETS=()
while (($#)); do
  case "$1" in
    --build-only) RUN=0; shift ;;
    --no-build) BUILD=0; shift ;;
    -h|--help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz: unknown option $1 (--help lists them)" >&2; exit 2 ;;
    *)
      if [[ "$1" =~ ^[0-9]+$ ]] && ((${#TARGETS[@]} == 0)); then SECONDS_EACH=$1; else TARGETS+=("$1"); fi
      shift ;;
  esac
done
((SECONDS_EACH > 0)) || { echo "fuzz: SECONDS must be above 0" >&2; exit 2; }

ALL=()
for source in tools/fuzz/*Fuzzer.cpp; do
  ALL+=("$(basename "$source" .cpp)")
done
if ((${#TARGETS[@]} == 0)); then
  TARGETS=("${ALL[@]}")
fi
for target in "${TARGETS[@]}"; do
  [[ " ${ALL[*]} " == *" $target "* ]] || { echo "fuzz: no fuzz target $target; they are: ${ALL[*]}" >&2; exit 2; }
done

if ((BUILD)); then
  ./scripts/deps.sh
  command -v clang++ >/dev/null || { echo "fuzz: clang++ is needed (Debian package clang)" >&2; exit 2; }
  if [[ ! -f "$BUILD_DIR/build.ninja" ]]; then
    CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$BUILD_DIR" -j "$JOBS" --target "${TARGETS[@]}" || exit 2
fi
((RUN)) || exit 0

status=0
for target in "${TARGETS[@]}"; do
  corpus="$BUILD_DIR/fuzz-corpus/$target"
  findings="$BUILD_DIR/fuzz-findings/$target"
  mkdir -p "$corpus" "$findings"
  # An empty corpus starts from the target's seeds (tools/fuzz/seeds/NAME); the GIF decoder's
  # from the built-in icons.
  if [[ -z "$(ls -A "$corpus")" ]]; then
    if [[ -d "tools/fuzz/seeds/$target" ]]; then
      cp "tools/fuzz/seeds/$target"/* "$corpus/"
    elif [[ "$target" == gifDecoderFuzzer ]]; then
      cp generic/uiModels/icons/*.gif "$corpus/"
    fi
  fi
  output="$findings/last-run.txt"
  rc=0
  "$BUILD_DIR/tools/fuzz/$target" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" >"$output" 2>&1 || rc=$?
  runs=$(awk '/^stat::number_of_executed_units:/ { print $2 }' "$output" | tail -n 1)
  if ((rc != 0)); then
    what=$(grep -m 1 -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$output" || tail -n 1 "$output")
    printf '%-22s %10s inputs in %3d s: %8s inputs/s; FINDING (exit %d): %s; see %s\n' "$target" "${runs:-?}" \
      "$SECONDS_EACH" "$(( ${runs:-0} / SECONDS_EACH ))" "$rc" "$what" "$output"
    status=1
  else
    printf '%-22s %10s inputs in %3d s: %8s inputs/s; no findings\n' "$target" "${runs:-?}" "$SECONDS_EACH" \
      "$(( ${runs:-0} / SECONDS_EACH ))"
  fi
done
exit $status
