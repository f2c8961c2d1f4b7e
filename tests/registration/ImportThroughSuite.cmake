# On a new demo database, imports the SAT register's supplier invoice (row 1) into the supplier
# invoices module through `suite exec`, then its payment complement (row 2): the register shows
# both linked, the invoice to a document of module 32, the payment to an operation of module 247
# applied to that document.
# Variables: SUITE (the program), WORK (a scratch folder).
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(db "${WORK}/demo.db")

function(run what)
  execute_process(COMMAND "${SUITE}" ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message(STATUS "${what} printed:\n${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc})")
  endif()
  if(out MATCHES "no está disponible" OR err MATCHES "no está disponible")
    message(FATAL_ERROR "${what}: not available")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

run("new database" --new-database "${db}" --demo)
run("invoice" --database "${db}" exec --module 60 --ids 1 --set frmDocumentType.cboDocumentType=32
    --press frmDocumentType.cmdOK ImportXML)
if(NOT out MATCHES "\\[frmDocumentType\\] closed: pressed cmdOK")
  message(FATAL_ERROR "the type dialog was expected")
endif()
run("payment" --database "${db}" exec --module 60 --ids 2 ImportXML)
run("register" --database "${db}" sql
    "SELECT s.DocSATID, s.TipoComprobante, d.ModuleID FROM docDocumentCFDiSAT AS s INNER JOIN docDocument AS d ON d.DocumentID = s.DocumentID WHERE s.DocSATID = 1")
if(NOT out MATCHES "\n1\tI - Ingreso\t32\n")
  message(FATAL_ERROR "the invoice's row was expected linked to a document of module 32")
endif()
run("payment row" --database "${db}" sql
    "SELECT s.DocSATID, o.ModuleID, p.Amount FROM docDocumentCFDiSAT AS s INNER JOIN docFinancialOperation AS o ON o.FinancialOperationID = s.DocumentID INNER JOIN docDocumentPayment AS p ON p.FinancialOperationID = o.FinancialOperationID AND p.DocumentID = (SELECT DocumentID FROM docDocumentCFDiSAT WHERE DocSATID = 1) WHERE s.DocSATID = 2")
if(NOT out MATCHES "\n2\t247\t4408\n")
  message(FATAL_ERROR "the payment's row was expected linked to an operation of module 247 applied to the invoice")
endif()
