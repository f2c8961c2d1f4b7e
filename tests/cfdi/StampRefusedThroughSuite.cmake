# On a new demo database, invoice F 2 is stamped from its window with the stamping provider down
# (nothing listens on the address): the clerk is told the stored reason as a failure (exit 1), and the list's
# "Lista de errores" shows the same reason for that invoice.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
# Port 9 of this machine (discard): no stamping provider listens there.
suite_run("provider address" --database "${db}" setting CFDI_PAC_URL http://127.0.0.1:9/)
# F 2 dated today in its window: the voucher's date must be within the CSD's validity.
string(TIMESTAMP today "%Y-%m-%d")
suite_exec("dating the invoice today" --module 21 --open 7 --set "ucGeneral.dtpDateDocument=${today}" Save)
# A refused stamp is a failure told: exit 1.
execute_process(COMMAND "${SUITE}" --database "${db}" exec --module 21 --open 7 TimbrarCFDI
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "stamp printed:\n${out}${err}")
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "the refused stamp did not exit 1 (${rc})")
endif()
suite_expect("${out}${err}" "Error al momento de timbrar:\nNo se pudo leer http://127\\.0\\.0\\.1:9/: [^\n]+"
             "the stamping did not tell why it failed")
suite_sql_value(reason "SELECT CFDStatusError FROM docDocumentCFD WHERE DocumentID=7")
if(NOT reason MATCHES "^No se pudo leer http://127\\.0\\.0\\.1:9/")
  message(FATAL_ERROR "the reason was not stored: ${reason}")
endif()
suite_exec("errors" --module 21 --ids 7 --print frmCFDError.Label1 --press frmCFDError.cmdOk ShowCFDErrors)
string(REPLACE "." "\\." pattern "${reason}")
suite_expect("${out}" "frmCFDError\\.Label1=${pattern}\n" "the list's error window did not show the stored reason")
