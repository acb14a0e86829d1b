# The tests run every benchmark once at its smallest size, so that a benchmark that no longer runs
# through fails them: one test a benchmark, its first (smallest) registered case, run through
# scripts/bench-once.sh with KOVA_BENCH_ONCE set. The benchmarks' names are known only once the
# program is built, so each build of it lists them into a file that CTest includes (as GoogleTest's
# discovery does); before the first build of the program there are no such tests.
function(kova_bench_once_tests target)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}-once-tests.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}-once-include.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${target}> -D OUTPUT=${list_file}
            -D RUNNER=${CMAKE_SOURCE_DIR}/scripts/bench-once.sh -D PREFIX=${target}
            -P ${CMAKE_SOURCE_DIR}/cmake/BenchOnceList.cmake
    VERBATIM)
  file(WRITE ${include_file} "if(EXISTS \"${list_file}\")\n  include(\"${list_file}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
