# On a new demo database, through `suite exec` as a user of the invoices' list would: the voucher
# status table is rebuilt without a message and holds one row per row of its view.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_exec("exec RefreshAllPolizasPorDocumentID" --module 21 RefreshAllPolizasPorDocumentID)
if("${out}${err}" MATCHES "Comando desconocido")
  message(FATAL_ERROR "the command was not offered")
endif()
suite_expect("${out}${err}" "^$" "the rebuild was expected to show no message")
suite_sql_value(rows "SELECT COUNT(*) FROM accPolizasPorDocumentID")
suite_sql_value(source "SELECT COUNT(*) FROM vwAccPolizasDocumentID_Source")
if(NOT rows EQUAL source OR rows EQUAL 0)
  message(FATAL_ERROR "the status table holds ${rows} rows, its view ${source}")
endif()
