# On a new demo database, imports the SAT register's supplier invoice (row 1) into the supplier
# invoices module through `suite exec`, then its payment complement (row 2): the register shows
# both linked, the invoice to a document of module 32, the payment to an operation of module 247
# applied to that document.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
function(run_import what)
  suite_run("${what}" ${ARGN})
  if(out MATCHES "no está disponible" OR err MATCHES "no está disponible")
    message(FATAL_ERROR "${what}: not available")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()
run_import("invoice" --database "${db}" exec --module 60 --ids 1 --set frmDocumentType.cboDocumentType=32
           --press frmDocumentType.cmdOK ImportXML)
suite_expect("${out}" "\\[frmDocumentType\\] closed: pressed cmdOK" "the type dialog was expected")
run_import("payment" --database "${db}" exec --module 60 --ids 2 ImportXML)
suite_run("register" --database "${db}" sql
          "SELECT s.DocSATID, s.TipoComprobante, d.ModuleID FROM docDocumentCFDiSAT AS s INNER JOIN docDocument AS d ON d.DocumentID = s.DocumentID WHERE s.DocSATID = 1")
suite_expect("${out}" "\n1\tI - Ingreso\t32\n" "the invoice's row was expected linked to a document of module 32")
suite_run("payment row" --database "${db}" sql
          "SELECT s.DocSATID, o.ModuleID, p.Amount FROM docDocumentCFDiSAT AS s INNER JOIN docFinancialOperation AS o ON o.FinancialOperationID = s.DocumentID INNER JOIN docDocumentPayment AS p ON p.FinancialOperationID = o.FinancialOperationID AND p.DocumentID = (SELECT DocumentID FROM docDocumentCFDiSAT WHERE DocSATID = 1) WHERE s.DocSATID = 2")
suite_expect("${out}" "\n2\t247\t4408\n"
             "the payment's row was expected linked to an operation of module 247 applied to the invoice")
