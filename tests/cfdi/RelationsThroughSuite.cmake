# On a new demo database, relates the credit note NC 1 (document 11, module 23) to an invoice of
# its customer typed by hand and stamped against suite-test-provider, through `suite exec`: the
# panel's add, relation type 1, the invoice picked by its folio in the document picker, then Save.
# The relation row and the two-digit type are stored.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_new_hand_invoice(invoice)
suite_with_provider("stamp the invoice" "${SUITE}" --database "${db}" exec --module 21 --open ${invoice} TimbrarCFDI)
suite_sql_value(folio "SELECT Folio FROM docDocument WHERE DocumentID=${invoice}")
suite_run("exec" --database "${db}" exec --module 23 --open 11 --press ucDocRelacionados.cmdAdd
          --set frmTipoRelacion.cboTipoRelacion=1 --press frmTipoRelacion.cmdOk
          --set "frmDocsPorRelacionar.lv=F ${folio}" --press frmDocsPorRelacionar.cmdRelacionar Save)
suite_expect("${out}" "\\[frmDocsPorRelacionar\\] closed: pressed cmdRelacionar" "the document picker was not confirmed")
suite_run("sql" --database "${db}" sql
          "SELECT r.SourceDocumentID, c.CFDTipoRelacion FROM docDocumentCFDIRelacionados r JOIN docDocumentCFD c ON c.DocumentID = r.DocumentID")
suite_expect("${out}" "\n${invoice}\t01\n" "the credit note does not relate the invoice with type 01")
