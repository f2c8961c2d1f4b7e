# On a new demo database, invoice F 1 (document 6, module 21) opened through `suite exec`: its
# extra fields shown from the ribbon, a save refused because the customer's reference (a
# mandatory field) is empty, and the closing question answered No, so that nothing is written to
# the invoices' extra-fields table.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_exec_refused("extra fields" --module 21 --open 6 --answer no OpenExtraFields Save)
if("${out}${err}" MATCHES "todavía no está disponible|not available yet")
  message(FATAL_ERROR "the extra fields are not available:\n${out}${err}")
endif()
suite_expect("${out}" "Validación[^\n]*\n?[^\n]*El campo 'Referencia del cliente' es obligatorio"
             "the save does not ask for the customer's reference")
suite_expect("${out}" "El campo 'Referencia del cliente' es obligatorio.*Desea guardar los cambios"
             "the closing question does not follow the validation message")
suite_sql_expect("SELECT COUNT(*) FROM docDocumentExt" "\n0\n" "something was written to docDocumentExt")
