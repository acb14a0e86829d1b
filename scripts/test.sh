#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
# The tests run two per processor (TEST_JOBS overrides): many of them spend their time waiting,
# on the sample server, on a time-out they check or on a child process, and leave their core idle.
# The benchmark programs are built too, and the tests run every benchmark once at its smallest
# size (ctest -L benchmark runs just those; -LE benchmark leaves them out), timing nothing.
# SANITIZE=1 builds with AddressSanitizer and UBSan into build-asan/ and runs every test there: a
# sanitizer report fails the test it comes from (leaks included, at the program's exit), and a
# report of a child process a test started (the sample server, a tool) fails the run at its end.
# Arguments go to ctest, e.g. `./scripts/test.sh -R TextIterator`.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitize-env.sh
./scripts/build.sh all benchmarks
cd "$BUILD_DIR"
status=0
ctest --output-on-failure -j "${TEST_JOBS:-$((2 * $(nproc)))}" "$@" || status=$?
if [[ "${SANITIZE:-0}" == 1 && -f Testing/Temporary/LastTest.log ]]; then
  reports='ERROR: (Address|Leak)Sanitizer|:[0-9]+:[0-9]+: runtime error:'
  if grep -q -E "$reports" Testing/Temporary/LastTest.log; then
    echo "sanitizer reports in the tests' output ($BUILD_DIR/Testing/Temporary/LastTest.log):" >&2
    grep -n -E "$reports" Testing/Temporary/LastTest.log | head -20 >&2
    status=1
  fi
fi
exit "$status"
