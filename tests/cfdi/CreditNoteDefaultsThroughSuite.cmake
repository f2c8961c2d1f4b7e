# On a new demo database, a new credit note for CONSTRUCCIONES DEL NORTE (a customer that buys on
# credit: PPD, 99, G03) relating an invoice of theirs typed by hand and stamped against
# suite-test-provider (PPD with form of payment 99) is typed through `suite exec`: it proposes G02, not the customer's use, and the related invoice's payment
# method and form together, so that its save warns of nothing (PUE with 99 is never proposed).
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_sql_expect("SELECT MetodoPago, FormaPago, ReceptorUsoCFDI FROM orgCustomer WHERE BusinessEntityID=3"
                 "\nPPD\t99\tG03\n" "the demo customer's defaults changed")
suite_new_hand_invoice(invoice)
suite_with_provider("stamp the invoice" "${SUITE}" --database "${db}" exec --module 21 --open ${invoice} TimbrarCFDI)
suite_sql_value(folio "SELECT Folio FROM docDocument WHERE DocumentID=${invoice}")
suite_exec("new credit note" --module 23 --new --set "ucGeneral.cboBusinessEntity=CONSTRUCCIONES DEL NORTE"
           --set "ucGeneral.jgdItems[new].ProductKey=MAR-16" --set "ucGeneral.jgdItems[1].Quantity=1"
           --print ucGeneral.cboPaymentCondition --print ucGeneral.cboUsoCFDIReceptor
           --press ucDocRelacionados.cmdAdd --set frmTipoRelacion.cboTipoRelacion=1 --press frmTipoRelacion.cmdOk
           --set "frmDocsPorRelacionar.lv=F ${folio}" --press frmDocsPorRelacionar.cmdRelacionar
           --print ucGeneral.cboPaymentCondition --print ucGeneral.cboFormaDePago Save)
if(out MATCHES "Validación:")
  message(FATAL_ERROR "the credit note's own proposal was warned against:\n${out}")
endif()
suite_expect("${out}" "ucGeneral\\.cboPaymentCondition=PPD - .*ucGeneral\\.cboPaymentCondition=PPD - "
             "the credit note did not propose the related invoice's payment method")
suite_expect("${out}" "ucGeneral\\.cboUsoCFDIReceptor=G02 - " "the credit note did not propose G02")
suite_expect("${out}" "ucGeneral\\.cboFormaDePago=99 - " "the credit note did not take the invoice's form of payment")
suite_sql_value(note "SELECT MAX(DocumentID) FROM docDocument WHERE ModuleID=23")
suite_sql_expect("SELECT MetodoPago, FormaPago, ReceptorUsoCFDI FROM docDocumentCFD WHERE DocumentID=${note}"
                 "\nPPD\t99\tG02\n" "the credit note was not saved with the egreso's values")
