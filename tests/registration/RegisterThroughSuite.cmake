# On a new demo database, conciliates the demo's received and issued CFDi folders from the SAT
# register's list through `suite exec`: both summaries are printed, the register holds the two
# received and the two issued rows besides the two rows it held, and the files are in "Procesado".
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_run("exec ConciliateSATXML ConciliateSATXMLEmitidos" --database "${db}" exec --module 60 ConciliateSATXML
          ConciliateSATXMLEmitidos)
string(REGEX MATCHALL "Conciliación: Documentos conciliados:\r?\n2 CFDi nuevos en la lista del SAT" summaries "${out}")
list(LENGTH summaries count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "both summaries were expected:\n${out}${err}")
endif()
suite_run("rows" --database "${db}" sql
          "SELECT TipoEmisionID, COUNT(*) FROM docDocumentCFDiSAT GROUP BY TipoEmisionID ORDER BY 1")
# The demo's register already holds a received invoice and its payment complement.
suite_expect("${out}" "\n0\t4\n1\t2\n" "four received and two issued rows were expected")
foreach(f XMLRecibidos/Procesado/ATM-F-2041.xml XMLRecibidos/Procesado/HPI-A-883.xml
          XMLEmitidos/Procesado/FD-A-101.xml XMLEmitidos/Procesado/FD-A-102.xml)
  if(NOT EXISTS "${WORK}/demo-CFDi/${f}")
    message(FATAL_ERROR "missing ${f}")
  endif()
endforeach()
