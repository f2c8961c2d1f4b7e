# On a new demo database, once invoice F 1 is stamped, books the two payment receipts of
# Construcciones del Norte waiting in the demo's payment-receipt folder through `suite exec` from
# the collections' list (module 248):
# invoice F 1 (document 6) is then paid 4,500.00 (3,000.00 before), the two collections stand on
# the BBVA account by transfer and on the cash box in cash, both files are in "Procesado", and
# the command finds nothing more to import.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")
string(TIMESTAMP today "%Y-%m-%d")

suite_new_demo_database()
foreach(f CNO-P-101.xml CNO-P-102.xml)
  if(NOT EXISTS "${WORK}/demo-CFDi/XMLCobros/${f}")
    message(FATAL_ERROR "the demo was expected to write XMLCobros/${f}")
  endif()
endforeach()
# The demo ships F 1 unstamped: the clerk dates it today and stamps it against suite-test-provider,
# and the customer's receipts name the folio fiscal it got.
suite_exec("date F 1 today" --module 21 --open 6 --set ucGeneral.dtpDateDocument=${today} Save)
suite_with_provider("stamp F 1" "${SUITE}" --database "${db}" exec --module 21 --open 6 TimbrarCFDI)
suite_sql_value(uuid "SELECT CFDIFolioFiscal FROM docDocumentCFD WHERE DocumentID=6 AND CFDStatusID=3")
foreach(f CNO-P-101.xml CNO-P-102.xml)
  file(READ "${WORK}/demo-CFDi/XMLCobros/${f}" receipt)
  string(REPLACE "5FB2822E-396D-4725-8521-CDC4BDD20CCF" "${uuid}" receipt "${receipt}")
  file(WRITE "${WORK}/demo-CFDi/XMLCobros/${f}" "${receipt}")
endforeach()
suite_exec("import all" --module 248 --press frmXMLCobros.cmdImportAllXML --press frmXMLCobros.cmdCancel
           ImportarXMLPago)
suite_expect("${out}" "Importación XML de cobro: 2 XML importados" "both receipts were expected booked")
suite_expect("${out}" "\\[frmXMLCobros\\] closed: pressed cmdCancel" "the window was expected closed with Cerrar")
if("${out}${err}" MATCHES "Comando desconocido|Cuenta bancaria no encontrada|ProcessXML|LoadXML")
  message(FATAL_ERROR "the booking was expected to ask and report nothing:\n${out}${err}")
endif()
suite_sql_expect("SELECT TotalPaid, Balance FROM docDocument WHERE DocumentID = 6" "\n4500\t2634\n"
                 "invoice F 1 was expected paid 4500 with 2634 left")
suite_sql_expect(
  "SELECT ModuleID, FinancialEntityID, PaymentMethodID, Amount FROM docFinancialOperation WHERE FinancialOperationID > 2 ORDER BY FinancialOperationID"
  "\n248\t2\t3\t1000\n248\t1\t1\t500\n$" "the two collections were expected on the bank account and the cash box")
suite_sql_expect("SELECT TrackingNumber FROM docBankTransfer" "\nBNET01002403200001\n"
                 "the transfer was expected with its tracking code")
foreach(f CNO-P-101.xml CNO-P-102.xml)
  if(NOT EXISTS "${WORK}/demo-CFDi/XMLCobros/Procesado/${f}" OR EXISTS "${WORK}/demo-CFDi/XMLCobros/${f}")
    message(FATAL_ERROR "${f} was expected moved into Procesado")
  endif()
endforeach()
suite_exec("nothing left" --module 248 ImportarXMLPago)
suite_expect("${out}" "Importar XML Cobros: No hay archivos por importar" "nothing was expected left to import")
