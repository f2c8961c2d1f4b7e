# On a new demo database, conciliates the demo's received and issued CFDi folders from the SAT
# register's list through `suite exec`: both summaries are printed, the register holds the two
# received and the two issued rows besides the two rows it held, and the files are in "Procesado".
# Variables: SUITE (the program), WORK (a scratch folder).
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(db "${WORK}/demo.db")

execute_process(COMMAND "${SUITE}" --new-database "${db}" --demo
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "suite --new-database failed (${rc}): ${out}${err}")
endif()

execute_process(COMMAND "${SUITE}" --database "${db}" exec --module 60 ConciliateSATXML ConciliateSATXMLEmitidos
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "exec printed:\n${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "suite exec ConciliateSATXML ConciliateSATXMLEmitidos failed (${rc})")
endif()
string(REGEX MATCHALL "Conciliación: Documentos conciliados:\r?\n2 Nuevos documentos importados" summaries "${out}")
list(LENGTH summaries count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "both summaries were expected:\n${out}${err}")
endif()

execute_process(COMMAND "${SUITE}" --database "${db}" sql
                        "SELECT TipoEmisionID, COUNT(*) FROM docDocumentCFDiSAT GROUP BY TipoEmisionID ORDER BY 1"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "rows:\n${out}")
# The demo's register already holds a received invoice and its payment complement.
if(NOT rc EQUAL 0 OR NOT out MATCHES "\n0\t4\n1\t2\n")
  message(FATAL_ERROR "four received and two issued rows were expected (${rc}):\n${out}${err}")
endif()
foreach(f XMLRecibidos/Procesado/ATM-F-2041.xml XMLRecibidos/Procesado/HPI-A-883.xml
          XMLEmitidos/Procesado/FD-A-101.xml XMLEmitidos/Procesado/FD-A-102.xml)
  if(NOT EXISTS "${WORK}/demo-CFDi/${f}")
    message(FATAL_ERROR "missing ${f}")
  endif()
endforeach()
