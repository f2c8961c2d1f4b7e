# On a new demo database, invoice F 2 is stamped through `suite exec` against a provider that
# stamps it but answers after the time limit: the clerk is told it is not known whether it was
# stamped, and the run exits 1. The retry asks the provider for the stamp of that same voucher and
# stores it: the provider made one UUID, and docDocumentCFD, the register and the issued folder
# hold that one.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../../support/SuiteSteps.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/StampSteps.cmake")

stamping_new_demo()

# A time limit of two seconds, an answer four seconds late; then the usual limit for the retry.
execute_process(
  COMMAND "${pac}" "${WORK}/sat" --late 4000 --
          "${SUITE}" --database "${db}" setting CFDI_PAC_URL "{url}" --
          "${SUITE}" --database "${db}" setting CFDI_PAC_TIMEOUT 2 --
          "${SUITE}" --database "${db}" exec --module 21 --open 7 TimbrarCFDI --
          "${SUITE}" --database "${db}" setting CFDI_PAC_TIMEOUT 30 --
          "${SUITE}" --database "${db}" exec --module 21 --open 7 TimbrarCFDI
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
message(STATUS "stamping printed:\n${out}${err}")
suite_expect("${out}" "exit 3: 1\n" "the stamping answered late did not fail")
suite_expect("${out}${err}" "No se sabe si el proveedor de timbrado timbró el CFDi: No hubo respuesta"
             "the clerk was not told the outcome is unknown")
suite_expect("${out}" "exit 5: 0\n" "the retry failed")
stamping_expect_one_stamp("${out}" "stamp;status")
