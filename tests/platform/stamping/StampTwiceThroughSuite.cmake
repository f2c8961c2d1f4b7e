# Two clerks stamp invoice F 2 at once on a new demo database, through `suite exec`: the provider
# holds the first one's answer until the second has finished, as a slow provider would. The second
# is told in Spanish that the invoice is being stamped, exits 1 and sends nothing; the first stores
# the stamp. The provider made one UUID, docDocumentCFD holds it, the register one row, the issued
# folder one file. Then deleting the stamped invoice from its window, answered yes, is refused.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../../support/SuiteSteps.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/StampSteps.cmake")

stamping_new_demo()

execute_process(
  COMMAND "${pac}" "${WORK}/sat" --hold --
          "${SUITE}" --database "${db}" setting CFDI_PAC_URL "{url}" --
          "${SUITE}" --database "${db}" exec --module 21 --open 7 TimbrarCFDI --
          "${SUITE}" --database "${db}" exec --module 21 --open 7 TimbrarCFDI
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
message(STATUS "two stampings printed:\n${out}${err}")
suite_expect("${out}" "exit 3: 1\n" "the second stamping did not fail")
suite_expect("${out}${err}" "se está timbrando en este momento" "the second clerk was not told the invoice is being stamped")
suite_expect("${out}" "exit 2: 0\n" "the first stamping failed")
stamping_expect_one_stamp("${out}" "stamp")

# The stamped invoice deleted from its window, the question answered yes: refused, nothing changes.
execute_process(COMMAND "${SUITE}" --database "${db}" exec --module 21 --open 7 --answer yes Delete
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
message(STATUS "delete printed:\n${out}${err}")
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "the refused delete did not exit 1 (${rc})")
endif()
suite_expect("${out}${err}" "No se pueden suprimir documentos timbrados" "the clerk was not told why")
suite_sql_expect("SELECT Count(*) FROM docDocument WHERE DocumentID=7 AND DeletedOn Is Null" "\n1\n"
                 "the stamped invoice was deleted")
suite_sql_expect("SELECT DocumentID FROM docDocumentCFDiSAT WHERE UUID='${uuid}'" "\n7\n"
                 "the register row of the stamp was unlinked")
