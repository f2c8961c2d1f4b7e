# On a new demo database, invoice F 2 is stamped from its window with the stamping provider down
# (nothing listens on the address): the clerk is told the stored reason as a failure (exit 1), and the list's
# "Lista de errores" shows the same reason for that invoice.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/../platform/stamping/StampSteps.cmake")

suite_new_demo_database()
# Port 9 of this machine (discard): no stamping provider listens there.
suite_run("provider address" --database "${db}" setting CFDI_PAC_URL http://127.0.0.1:9/)
# A refused stamp is a failure told: exit 1.
suite_exec_refused("stamp" --module 21 --open 7 TimbrarCFDI)
suite_expect("${out}${err}" "Error al momento de timbrar:\nNo se pudo leer http://127\\.0\\.0\\.1:9/: [^\n]+"
             "the stamping did not tell why it failed")
suite_sql_value(reason "SELECT CFDStatusError FROM docDocumentCFD WHERE DocumentID=7")
if(NOT reason MATCHES "^No se pudo leer http://127\\.0\\.0\\.1:9/")
  message(FATAL_ERROR "the reason was not stored: ${reason}")
endif()
suite_exec("errors" --module 21 --ids 7 --print frmCFDError.Label1 --press frmCFDError.cmdOk ShowCFDErrors)
string(REPLACE "." "\\." pattern "${reason}")
suite_expect("${out}" "frmCFDError\\.Label1=${pattern}\n" "the list's error window did not show the stored reason")
