# On a new demo database, the host's deletion follow-up (CascadeDelete) called alone through
# `suite exec --host` on live documents: an invoice typed by hand today and stamped against
# suite-test-provider (the demo's own invoices are dated before its certificate), and the delivery
# R 1 (document 5) with its stock movements. Each call is
# refused as a failure told; the SAT register's rows and the kardex stay as they were, and the
# documents stay live.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_new_hand_invoice(invoice)
suite_with_provider("stamp" "${SUITE}" --database "${db}" exec --module 21 --open ${invoice} TimbrarCFDI)
suite_expect("${out}" "request: stamp\n" "the invoice was not stamped")
suite_sql_expect("SELECT CFDStatusID FROM docDocumentCFD WHERE DocumentID=${invoice}" "\n3\n"
                 "the invoice is not stamped")

set(register_query "SELECT DocSATID, DocumentID, UUID, Status FROM docDocumentCFDiSAT ORDER BY DocSATID")
set(kardex_query "SELECT DocumentID, DocumentItemID, ProductID, DepotID, Quantity, UnitCost FROM orgProductKardex ORDER BY DocumentID, DocumentItemID, ProductID")
set(live_query "SELECT DocumentID FROM docDocument WHERE DocumentID IN (5, ${invoice}) AND DeletedOn Is Null")
suite_sql_expect("${register_query}" "\t${invoice}\t" "the stamped invoice has no row in the SAT register")
set(register "${out}")
suite_sql_expect("${kardex_query}" "\n5\t" "the delivery R 1 has no stock movements")
set(kardex "${out}")

foreach(call "21;${invoice}" "22;5")
  list(GET call 0 module)
  list(GET call 1 id)
  suite_exec_refused("CascadeDelete ${id}" --module ${module} --host CascadeDelete ${id})
  suite_expect("${out}${err}" "No se completó la supresión: el registro ${id} no está suprimido"
               "CascadeDelete of the live document ${id} was not refused")
endforeach()

suite_sql_expect("${register_query}" "\t${invoice}\t" "the SAT register lost the stamped invoice")
if(NOT out STREQUAL register)
  message(FATAL_ERROR "the SAT register changed:\n${register}\nnow:\n${out}")
endif()
suite_sql_expect("${kardex_query}" "\n5\t" "the kardex lost R 1's movements")
if(NOT out STREQUAL kardex)
  message(FATAL_ERROR "the kardex changed:\n${kardex}\nnow:\n${out}")
endif()
suite_sql_expect("${live_query}" "\n5\n${invoice}\n" "a document was deleted")
