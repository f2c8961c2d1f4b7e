# Draws the list window of a demo module off screen and checks that a PNG came out.
# Variables: SUITE (the program), WORK (a scratch folder), MODULE (the module to show).
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${SUITE}" --new-database "${WORK}/demo.db" --demo
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "suite --new-database failed (${rc}): ${out}${err}")
endif()
execute_process(COMMAND "${SUITE}" --database "${WORK}/demo.db" --screenshot "${WORK}/list.png" --module ${MODULE}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "suite --screenshot failed (${rc}): ${out}${err}")
endif()
if(NOT EXISTS "${WORK}/list.png")
  message(FATAL_ERROR "no PNG was written")
endif()
file(READ "${WORK}/list.png" signature LIMIT 8 HEX)
if(NOT signature STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "list.png is not a PNG (${signature})")
endif()
file(SIZE "${WORK}/list.png" size)
if(size LESS 8000)
  message(FATAL_ERROR "list.png is too small to show a window (${size} bytes)")
endif()
# An unknown module is refused instead of drawing an empty list.
execute_process(COMMAND "${SUITE}" --database "${WORK}/demo.db" --screenshot "${WORK}/none.png" --module 987654
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(rc EQUAL 0)
  message(FATAL_ERROR "an unknown module was drawn")
endif()
