# On a new demo database the suite's host shows a notice written as HTML in the e-mail preview
# "Vista previa" (the library's member EmailPreview): without a subject the user is told and
# nothing is sent; with subject and recipient the notice is mailed and the preview closes.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
file(WRITE "${WORK}/aviso.htm" "<p>Estimado cliente:</p>\n<p>Su pedido P 3 está listo.</p>\n")

suite_exec("a preview without a subject" --module 21 --set frmEmailPreview.txtTo=compras@cnorte.mx
           --press frmEmailPreview.cmdOk --host EmailPreview "${WORK}/aviso.htm")
suite_expect("${out}" "\\[frmEmailPreview\\] opened" "the preview did not open")
suite_expect("${out}" "Documento: Tiene que escribir un título para enviar el correo" "the missing subject was not told")
if("${out}" MATCHES "\\[mail\\]")
  message(FATAL_ERROR "a notice without subject was sent:\n${out}")
endif()

suite_exec("a preview sent" --module 21 --set "frmEmailPreview.txtTitle=Pedido listo"
           --set frmEmailPreview.txtTo=compras@cnorte.mx --press frmEmailPreview.cmdOk
           --host EmailPreview "${WORK}/aviso.htm")
suite_expect("${out}" "\\[mail\\] compras@cnorte\\.mx Pedido listo" "the notice was not mailed")
suite_expect("${out}" "\\[frmEmailPreview\\] closed: pressed cmdOk" "the preview did not close with Enviar")
