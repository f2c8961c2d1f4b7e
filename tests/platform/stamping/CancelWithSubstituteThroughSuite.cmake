# On a new demo database, against suite-test-provider on this machine, an invoice typed by hand
# is stamped, then cancelled from the invoices' list with reason 3 (the SAT's 01, issued with
# errors with relation): without a stamped CFDi that substitutes it the cancellation is refused and
# nothing changes; once a second invoice relating it by substitution (04) is stamped, the
# cancellation names that substitute to the SAT and the invoice is cancelled here and there.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../../support/SuiteSteps.cmake")

suite_new_demo_database()
set(cancel_01 --module 21 --set frmCancellationReason.cboCancellationReason=3)

# 1. The invoice stamped; cancelling it with reason 01 is refused before anything is written.
suite_new_hand_invoice(first)
suite_with_provider("stamp and cancel without substitute"
              "${SUITE}" --database "${db}" exec --module 21 --open ${first} TimbrarCFDI --
              "${SUITE}" --database "${db}" exec ${cancel_01} --ids ${first} --press frmCancellationReason.cmdOK
              CancelMultipleDocument)
suite_expect("${out}" "request: stamp\n" "the invoice was not stamped")
suite_expect("${out}" "No se puede cancelar con el motivo 01[^\n]*\n[^\n]*F [0-9]+"
             "the cancellation without a substitute was not refused with its reason")
if(out MATCHES "request: cancel")
  message(FATAL_ERROR "a cancellation without a substitute reached the provider")
endif()
suite_sql_expect("SELECT d.CancelledOn Is Null, d.CancellationReasonID, c.CFDStatusID, c.CFDCancelledStatusID FROM docDocument d INNER JOIN docDocumentCFD c ON c.DocumentID = d.DocumentID WHERE d.DocumentID=${first}"
                 "\n(-1|1|True)\t(0|\\\\N)\t3\t0\n" "the refused cancellation changed the invoice")
suite_sql_value(first_uuid "SELECT CFDIFolioFiscal FROM docDocumentCFD WHERE DocumentID=${first}")
suite_sql_value(first_folio "SELECT Folio FROM docDocument WHERE DocumentID=${first}")

# 2. A second invoice relates the first by substitution (04), picked by its folio among the live
#    stamped ones the picker opens on, and is stamped.
suite_new_hand_invoice(second)
suite_exec("relate" --module 21 --open ${second} --press ucDocRelacionados.cmdAdd
           --set frmTipoRelacion.cboTipoRelacion=4 --press frmTipoRelacion.cmdOk
           --set "frmDocsPorRelacionar.lv=F ${first_folio}"
           --press frmDocsPorRelacionar.cmdRelacionar Save)
suite_sql_expect("SELECT c.CFDTipoRelacion, r.SourceDocumentID FROM docDocumentCFD c INNER JOIN docDocumentCFDIRelacionados r ON r.DocumentID = c.DocumentID WHERE c.DocumentID=${second}"
                 "\n04\t${first}\n" "the second invoice does not relate the first by substitution")

# 3. The cancellation with reason 01 offers it, names it to the SAT and cancels the first.
suite_with_provider("stamp the substitute and cancel"
              "${SUITE}" --database "${db}" exec --module 21 --open ${second} TimbrarCFDI --
              "${SUITE}" --database "${db}" exec ${cancel_01} --answer yes --ids ${first} --print frmCancellationReason.cboSubstitute
              --set frmCancellationReason.cboSubstitute=${second} --press frmCancellationReason.cmdOK
              CancelMultipleDocument)
suite_sql_value(second_uuid "SELECT CFDIFolioFiscal FROM docDocumentCFD WHERE DocumentID=${second} AND CFDStatusID=3")
suite_expect("${out}" "frmCancellationReason\\.cboSubstitute=F [0-9]+ - ${second_uuid}\n"
             "the dialog did not offer the stamped substitute")
suite_expect("${out}" "request: cancel ${first_uuid} motivo 01 sustituto ${second_uuid}\n"
             "the SAT was not asked to cancel with reason 01 naming the substitute")
suite_sql_expect("SELECT d.CancelledOn Is Not Null, d.CancellationReasonID, c.CFDCancelledStatusID, c.CFDUUIDSustitucion FROM docDocument d INNER JOIN docDocumentCFD c ON c.DocumentID = d.DocumentID WHERE d.DocumentID=${first}"
                 "\n(-1|1|True)\t3\t3\t${second_uuid}\n" "the invoice was not cancelled with its substitute")
