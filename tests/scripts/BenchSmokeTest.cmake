# scripts/bench-smoke against stand-in benchmark programs in a folder of this run's own: each
# benchmark is run at its smallest size only, and a program that reports an error or fails still
# fails the smoke. Variables: ROOT (the source tree), RUNS (a scratch folder).
string(RANDOM LENGTH 8 tag)
set(build "${RUNS}/run-${tag}")
file(MAKE_DIRECTORY "${build}/bin")

# A stand-in lists its benchmarks as Google Benchmark does and writes down the arguments it runs with.
function(stand_in name listing run_output exit_code)
  file(WRITE "${build}/bin/${name}"
       "#!/bin/bash\nif [[ \"$1\" == --benchmark_list_tests ]]; then printf '${listing}'; exit 0; fi\n"
       "printf '%s\\n' \"$@\" > \"$0.args\"\nprintf '${run_output}'\nexit ${exit_code}\n")
  file(CHMOD "${build}/bin/${name}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()

function(smoke expected_result)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "BUILD_DIR=${build}" bash "${ROOT}/scripts/bench-smoke" 2
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(expected_result EQUAL 0 AND NOT result EQUAL 0)
    message(FATAL_ERROR "bench-smoke failed on good programs (${result}):\n${out}${err}")
  elseif(NOT expected_result EQUAL 0 AND result EQUAL 0)
    message(FATAL_ERROR "bench-smoke passed a failing program:\n${out}${err}")
  endif()
endfunction()

stand_in(bench_sizes "BM_Import/100/iterations:1\\nBM_Import/5000/iterations:1\\nBM_Import/1000/iterations:1\\nBM_Plain\\nBM_Pair/64/2\\nBM_Pair/8/4\\n" "" 0)
stand_in(bench_other "BM_Once\\n" "" 0)
smoke(0)
file(READ "${build}/bin/bench_sizes.args" args)
if(NOT args MATCHES "--benchmark_filter=\\^\\(BM_Import/100/iterations:1\\|BM_Plain\\|BM_Pair/8/4\\)\\$")
  message(FATAL_ERROR "bench_sizes was not run at its smallest sizes only; its arguments:\n${args}")
endif()

stand_in(bench_error "BM_Bad/1\\n" "BM_Bad/1 ERROR OCCURRED: the work was refused\\n" 0)
smoke(1)
file(REMOVE "${build}/bin/bench_error")
stand_in(bench_crash "BM_Crash\\n" "" 3)
smoke(1)
file(REMOVE_RECURSE "${build}")
