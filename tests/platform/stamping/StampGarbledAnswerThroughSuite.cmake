# On a new demo database (and on the server's), invoice F 2 is stamped through `suite exec`
# against a provider that answers with bytes that are not text. The CFDi was sent: the clerk is
# told it is not known whether it was stamped, the answer is quoted with "?" for the bytes that
# are not text (a server database refuses them), and the run exits 1. The retry asks the provider
# for the stamp, gets none, sends the same voucher and stores its one stamp.
# Variables: SUITE (the program), WORK (a scratch folder), ON_SERVER.
include("${CMAKE_CURRENT_LIST_DIR}/../../support/SuiteSteps.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/StampSteps.cmake")

stamping_new_demo()

execute_process(
  COMMAND "${pac}" "${WORK}/sat" --garbled --
          "${SUITE}" --database "${db}" setting CFDI_PAC_URL "{url}" --
          "${SUITE}" --database "${db}" exec --module 21 --open 7 TimbrarCFDI
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
message(STATUS "stamping printed:\n${out}${err}")
suite_expect("${out}" "exit 2: 1\n" "the stamping answered in bytes did not fail")
if("${out}${err}" MATCHES "No se envió el CFDi")
  message(FATAL_ERROR "the CFDi was sent, yet the clerk was told it was not")
endif()
suite_sql_expect("SELECT CFDStatusID, CFDStatusError FROM docDocumentCFD WHERE DocumentID=7"
                 "\n2\tNo se sabe si el proveedor de timbrado timbró el CFDi: Respuesta no válida del proveedor de timbrado: \"\\?\\?\\?result=\\?\\(\\?\\?\\? \\?\\?\" "
                 "the unknown outcome and the answer quoted as text are not stored")

execute_process(
  COMMAND "${pac}" "${WORK}/sat" --
          "${SUITE}" --database "${db}" setting CFDI_PAC_URL "{url}" --
          "${SUITE}" --database "${db}" exec --module 21 --open 7 TimbrarCFDI
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
message(STATUS "the retry printed:\n${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the retry failed (${rc})")
endif()
stamping_expect_one_stamp("${out}" "status;stamp")
