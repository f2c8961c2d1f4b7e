# On a new demo database, a new credit note for CONSTRUCCIONES DEL NORTE (a customer that buys on
# credit: PPD, 99, G03) relating invoice F 1 (document 6, form of payment 99) is typed through
# `suite exec`: it proposes PUE and G02, not the customer's invoice defaults, and is saved with the
# related invoice's form of payment.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_sql_expect("SELECT MetodoPago, FormaPago, ReceptorUsoCFDI FROM orgCustomer WHERE BusinessEntityID=3"
                 "\nPPD\t99\tG03\n" "the demo customer's defaults changed")
# The PUE/99 warning is answered Yes, as a clerk who means it.
suite_exec("new credit note" --module 23 --new --answer yes --set "ucGeneral.cboBusinessEntity=CONSTRUCCIONES DEL NORTE"
           --set "ucGeneral.jgdItems[new].ProductKey=MAR-16" --set "ucGeneral.jgdItems[1].Quantity=1"
           --print ucGeneral.cboPaymentCondition --print ucGeneral.cboUsoCFDIReceptor
           --press ucDocRelacionados.cmdAdd --set frmTipoRelacion.cboTipoRelacion=1 --press frmTipoRelacion.cmdOk
           --set frmDocsPorRelacionar.lv=6 --press frmDocsPorRelacionar.cmdRelacionar
           --print ucGeneral.cboFormaDePago Save)
suite_expect("${out}" "ucGeneral\\.cboPaymentCondition=PUE - " "the credit note did not propose PUE")
suite_expect("${out}" "ucGeneral\\.cboUsoCFDIReceptor=G02 - " "the credit note did not propose G02")
suite_expect("${out}" "ucGeneral\\.cboFormaDePago=99 - " "the credit note did not take the invoice's form of payment")
suite_sql_value(note "SELECT MAX(DocumentID) FROM docDocument WHERE ModuleID=23")
suite_sql_expect("SELECT MetodoPago, FormaPago, ReceptorUsoCFDI FROM docDocumentCFD WHERE DocumentID=${note}"
                 "\nPUE\t99\tG02\n" "the credit note was not saved with the egreso's values")
