# On a new demo database, through `suite exec` as a user of the lists would: the demo's two issued
# invoices are recorded in the SAT register and made into customer invoices of module 21; a
# received CFDi file is linked to the demo's supplier invoice; a printed receipt and the data of
# a receipt without XML are given to an invoice; a received row goes to the expense verification,
# whose windows are not built yet.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_exec("exec ConciliateSATXMLEmitidos" --module 60 ConciliateSATXMLEmitidos)
suite_sql_expect("SELECT DocSATID FROM docDocumentCFDiSAT WHERE TipoEmisionID = 1 ORDER BY DocSATID" "\n3\n4\n$"
                 "the issued invoices were expected as register rows 3 and 4")

# The yes answers the product-key question; the vouchers' rebuild is not built yet.
suite_run("exec ImportXMLEmitidos" --database "${db}" exec --module 60 --ids 3,4 --answer yes ImportXMLEmitidos)
suite_expect("${out}" "Importar XML: 2 XML procesados con éxito\\." "the count of generated documents was expected")
suite_sql_expect(
  "SELECT d.ModuleID, d.Total FROM docDocumentCFDiSAT AS s INNER JOIN docDocument AS d ON d.DocumentID = s.DocumentID WHERE s.TipoEmisionID = 1 ORDER BY d.Total"
  "\n21\t1496.4\n21\t5481\n$" "two customer invoices of module 21 were expected")

# A received file linked to supplier invoice 2: the date question and the differences answered yes.
suite_exec("exec AssociateAndVerifyXML" --module 32 --ids 2
           --file "${WORK}/demo-CFDi/XMLRecibidos/Procesado/ATM-F-2050.xml" --answer no --answer yes
           AssociateAndVerifyXML)
suite_expect("${out}" "Asignación de XML: XML asignado con éxito" "the link was expected")
suite_sql_expect("SELECT c.CFDIFolioFiscal, c.CFDFileXML, d.FolioPrefix, d.Folio FROM docDocumentCFD AS c INNER JOIN docDocument AS d ON d.DocumentID = c.DocumentID WHERE c.DocumentID = 2"
                 "\n7B1E4A20-5C3D-4E6F-8A90-1B2C3D4E5F21\tATM-F-2050\\.xml\tF\t2050\n"
                 "the file's UUID, name, series and folio were expected on invoice 2")

# A scanned receipt for invoice 7, then the data of a sales note without XML.
file(WRITE "${WORK}/recibo.pdf" "%PDF-1.4\n")
suite_exec("exec AttachPrintedDocument" --module 21 --ids 7 --file "${WORK}/recibo.pdf" AttachPrintedDocument)
suite_expect("${out}" "Comprobante sin XML: Recibo asignado con éxito" "the receipt was expected")
suite_exec("exec AssociateToNonCFDIReceipt" --module 21 --ids 7 --set "frmComprobante.cboTipoComprobante=Nota de venta"
           --set frmComprobante.txtFolio=A-15 --set frmComprobante.txtSerie=NV --press frmComprobante.cmdOK --answer no
           AssociateToNonCFDIReceipt)
suite_sql_expect("SELECT d.FolioPrefix, d.Folio, c.TipoComprobanteID, c.Serie, c.Folio, c.CFDFilePDF FROM docDocument AS d INNER JOIN docDocumentCFD AS c ON c.DocumentID = d.DocumentID WHERE d.DocumentID = 7"
                 "\nNV\tA-15\t2\tNV\tA-15\t[^\n]*recibo\\.pdf\n" "the sales note's data were expected on invoice 7")

# The expense verification: the received row is flagged and the verification list opened.
suite_exec("exec AnadirADocumentPorComprobar" --module 60 --ids 1 AnadirADocumentPorComprobar)
suite_expect("${out}" "\\[frmGastosPorResponsable\\] opened" "the verification list was expected")
suite_sql_expect("SELECT DocSATID FROM docDocumentCFDiSAT WHERE PorComprobar <> 0" "\n1\n$" "row 1 was to be flagged")
suite_exec("exec AbrirGastosPorResponsable" --module 60 --ids 3 AbrirGastosPorResponsable)
suite_expect("${out}" "Validación: El comprobante con ID3 ya está relacionado con algún documento\\."
             "the linked row was to be refused")
suite_exec("exec AbrirGastosPorResponsable" --module 60 AbrirGastosPorResponsable)
suite_expect("${out}" "\\[frmGastosPorResponsable\\] opened" "the verification list was expected")
if("${out}${err}" MATCHES "Comando desconocido")
  message(FATAL_ERROR "the command was not offered")
endif()
