cmake_minimum_required(VERSION 3.25)
# Writes OUTPUT: one add_test for the first case of each benchmark PROGRAM lists when it runs its
# benchmarks once (the names carry the iteration counts, which that pass changes), and one that
# a name matching no benchmark fails.
execute_process(COMMAND ${CMAKE_COMMAND} -E env KOVA_BENCH_ONCE=1 ${PROGRAM} --benchmark_list_tests=true
  OUTPUT_VARIABLE listed RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} could not list its benchmarks (${result})")
endif()
string(REPLACE "\n" ";" lines "${listed}")
set(seen "")
set(content "")
foreach(name IN LISTS lines)
  if(name STREQUAL "")
    continue()
  endif()
  string(REGEX REPLACE "/.*" "" family "${name}")
  if(family IN_LIST seen)
    continue()
  endif()
  list(APPEND seen ${family})
  string(APPEND content "add_test([=[${PREFIX}.${family}]=] [=[${RUNNER}]=] [=[${PROGRAM}]=] [=[${name}]=])\n")
  string(APPEND content "set_tests_properties([=[${PREFIX}.${family}]=] PROPERTIES LABELS benchmark)\n")
endforeach()
# And one with a name that matches no benchmark: the runner must fail it, saying that nothing by
# that name ran (the library only says it matched nothing, and ends with 0).
set(missing "${PREFIX}_NoSuchBenchmark/iterations:1")
string(APPEND content "add_test([=[${PREFIX}.no-such-benchmark]=] [=[${RUNNER}]=] [=[${PROGRAM}]=] [=[${missing}]=])\n")
string(APPEND content "set_tests_properties([=[${PREFIX}.no-such-benchmark]=] PROPERTIES LABELS benchmark "
  "PASS_REGULAR_EXPRESSION [=[bench-once: ${missing} did not run]=])\n")
file(WRITE ${OUTPUT} "${content}")
