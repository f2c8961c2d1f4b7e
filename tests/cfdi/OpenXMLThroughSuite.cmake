# On a new demo database, opens the files of the SAT register's two received rows from the
# register's list through `suite exec`: both are found in the received folder's "Procesado".
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_run("exec OpenXML" --database "${db}" exec --module 60 --ids 1,2 OpenXML)
string(REGEX MATCHALL "\\[open\\] [^\n]*demo-CFDi/XMLRecibidos/Procesado/[^\n]*\n" opened "${out}")
list(LENGTH opened count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "expected two files opened from demo-CFDi/XMLRecibidos/Procesado:\n${out}")
endif()
