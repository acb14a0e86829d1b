# Sourced by test.sh and demo.sh: with SANITIZE=1, the build folder is build-asan/ (unless
# BUILD_DIR names another) and the sanitizers' options are set for every program the run starts,
# so that a report ends the program with a failure: UBSan stops at its first report as ASan does,
# and LeakSanitizer checks at exit, ignoring only what scripts/lsan.supp lists.
if [[ "${SANITIZE:-0}" == 1 ]]; then
  BUILD_DIR=${BUILD_DIR:-build-asan}
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:print_summary=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(pwd)/scripts/lsan.supp:print_suppressions=0}
else
  BUILD_DIR=${BUILD_DIR:-build}
fi
export BUILD_DIR
