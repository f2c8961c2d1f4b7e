# Runs one road script (cmake -P, see SuiteSteps.cmake) in a folder of its own run, so that two
# test runs that hold the same road never share a scratch folder, user folders or a server
# database. Given SUITE, SCRIPT, RUNS (the folder that holds the road's runs), NAME (the road's)
# and ON_SERVER. The script gets WORK (its scratch folder) and the user folders below the run's
# folder; the folder is removed when the script ends well and kept for a look when it fails.
file(MAKE_DIRECTORY "${RUNS}")
execute_process(COMMAND mktemp -d "${RUNS}/run-XXXXXXXX" RESULT_VARIABLE made OUTPUT_VARIABLE run
                ERROR_VARIABLE why OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT made EQUAL 0 OR NOT IS_DIRECTORY "${run}")
  message(FATAL_ERROR "could not make a folder for this run in ${RUNS}: ${why}")
endif()
message(STATUS "this run's folder: ${run}")
set(WORK "${run}/work")
foreach(kind IN ITEMS state data config)
  string(TOUPPER "${kind}" upper)
  set(ENV{XDG_${upper}_HOME} "${run}/home/${kind}")
endforeach()
# A server database is named after the road and the run.
get_filename_component(run_id "${run}" NAME)
string(REPLACE "run-" "" run_id "${run_id}")
set(ROAD_DATABASE "${run_id}_${NAME}")
include("${SCRIPT}")
file(REMOVE_RECURSE "${run}")
