# On a new demo database, against suite-test-provider on this machine: two invoices typed by hand
# are stamped and cancelled from the invoices' list answering No to "¿Desea cancelar los documentos
# timbrados ante el SAT?". Each is cancelled in the books while its CFDi stays valid at the SAT, and
# its window and printed page say so. The first is then cancelled at the SAT from the list, the
# second from its window's "Cancelar ante el SAT", each with the reason dialog; reactivating either
# is refused afterwards, from its window and from the list. Neither is stamped while cancelled.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
set(reason --set frmCancellationReason.cboCancellationReason=1 --press frmCancellationReason.cmdOK)
set(state "SELECT d.CancelledOn Is Not Null, c.CFDStatusID, Nz(c.CFDCancelledStatusID, 0) FROM docDocument d INNER JOIN docDocumentCFD c ON c.DocumentID = d.DocumentID WHERE d.DocumentID=")

suite_new_hand_invoice(first)
suite_new_hand_invoice(second)
suite_with_provider("stamp both"
                    "${SUITE}" --database "${db}" exec --module 21 --open ${first} TimbrarCFDI --
                    "${SUITE}" --database "${db}" exec --module 21 --open ${second} TimbrarCFDI)
suite_sql_value(first_uuid "SELECT CFDIFolioFiscal FROM docDocumentCFD WHERE DocumentID=${first} AND CFDStatusID=3")
suite_sql_value(second_uuid "SELECT CFDIFolioFiscal FROM docDocumentCFD WHERE DocumentID=${second} AND CFDStatusID=3")
# Each stamp is told in one line with its folio fiscal.
foreach(uuid ${first_uuid} ${second_uuid})
  suite_expect("${out}" "Timbrar CFDI: F [0-9]+ timbrado; folio fiscal: ${uuid}\n" "the stamp ${uuid} was not told")
endforeach()

# 1. Cancelled in the books only: no request reaches the provider.
suite_with_provider("cancel in the books"
                    "${SUITE}" --database "${db}" exec --module 21 --ids ${first},${second} --answer no ${reason}
                    CancelMultipleDocument)
suite_expect("${out}" "Cancelación de documentos: ¿Desea cancelar los documentos timbrados ante el SAT\\?"
             "the SAT question was not asked")
if(out MATCHES "request: cancel")
  message(FATAL_ERROR "answering No asked the SAT to cancel")
endif()
foreach(id ${first} ${second})
  suite_sql_expect("${state}${id}" "\n(-1|1|True)\t3\t0\n" "invoice ${id} is not cancelled in the books alone")
endforeach()

# 2. Its window and its printed page tell it apart.
suite_exec("window" --module 21 --open ${first} --print ucGeneral.lblCancelled)
suite_expect("${out}" "ucGeneral\\.lblCancelled=CANCELADO; VIGENTE ANTE EL SAT\n"
             "the window does not say the CFDi is still valid at the SAT")
suite_exec("print" --module 21 --ids ${first} RepresentacionGraficaDocumento)
suite_expect_printed_page("${out}" "the printed page does not say the CFDi is still valid at the SAT"
                          "<b class=\"estado\">Cancelado; vigente ante el SAT</b>")

# 2b. It is not stamped again: its window does not offer "Timbrar CFDI", and the list's command
# refuses it as a failure.
execute_process(COMMAND "${SUITE}" --database "${db}" exec --module 21 --open ${first} TimbrarCFDI
                RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE why)
if(NOT rc EQUAL 2 OR NOT "${said}${why}" MATCHES "Comando no disponible en esta ventana: TimbrarCFDI")
  message(FATAL_ERROR "the window of a cancelled invoice offered Timbrar CFDI (exit ${rc}):\n${said}${why}")
endif()
suite_exec_refused("stamp a cancelled invoice from the list" --module 21 --ids ${first} TimbrarCFDI)
suite_expect("${out}" "^Timbrar CFDI: El documento está cancelado: no se timbra\\.\n$"
             "the refusal was not told alone")
suite_sql_expect("${state}${first}" "\n(-1|1|True)\t3\t0\n" "refusing to stamp changed the cancelled invoice")

# 3. The list cancels the first at the SAT, with the reason dialog and the SAT question.
suite_with_provider("cancel at the SAT from the list"
                    "${SUITE}" --database "${db}" exec --module 21 --ids ${first} --answer yes ${reason}
                    CancelMultipleDocument)
suite_expect("${out}" "\\[frmCancellationReason\\] closed: pressed cmdOK" "the reason dialog was not shown")
suite_expect("${out}" "¿Desea cancelar los documentos timbrados ante el SAT\\?" "the SAT question was not asked")
suite_expect("${out}" "request: cancel ${first_uuid} motivo" "the provider was not asked to cancel the first")
suite_expect("${out}" "Cancelación de documentos: F [0-9]+: cancelado ante el SAT\\.\n"
             "the cancellation at the SAT was not told")
suite_sql_expect("${state}${first}" "\n(-1|1|True)\t3\t3\n" "the first invoice was not cancelled at the SAT")

# 4. The second from its window: its CancelDocument control reads "Cancelar ante el SAT" (the
# window's own test reads the caption) and asks only the reason.
suite_with_provider("cancel at the SAT from the window"
                    "${SUITE}" --database "${db}" exec --module 21 --open ${second} ${reason}
                    CancelDocument)
if(out MATCHES "¿Desea cancelar los documentos timbrados ante el SAT")
  message(FATAL_ERROR "the control that cancels at the SAT asked whether to cancel at the SAT")
endif()
suite_expect("${out}" "request: cancel ${second_uuid} motivo" "the provider was not asked to cancel the second")
suite_expect("${out}" "Cancelación de documentos: F [0-9]+: cancelado ante el SAT\\.\n"
             "the cancellation at the SAT was not told")
suite_sql_expect("${state}${second}" "\n(-1|1|True)\t3\t3\n" "the second invoice was not cancelled at the SAT")
suite_exec("print cancelled" --module 21 --ids ${second} RepresentacionGraficaDocumento)
suite_expect_printed_page("${out}" "the printed page does not say the CFDi is cancelled"
                          "<b class=\"estado\">Cancelado</b>")

# 5. Neither comes back.
suite_exec("reactivate in the window" --module 21 --open ${first} CancelDocument)
suite_expect("${out}" "Documento: Los siguientes documentos no se pueden reactivar porque el SAT ya canceló su CFDi"
             "reactivating from the window was not refused")
suite_exec("reactivate from the list" --module 21 --ids ${second} ActivateMultipleDocument)
suite_expect("${out}" "no se pueden reactivar" "reactivating from the list was not refused")
foreach(id ${first} ${second})
  suite_sql_expect("${state}${id}" "\n(-1|1|True)\t3\t3\n" "invoice ${id} came back")
endforeach()
