# One sale, one invoice, whatever road the clerk takes, on a new demo database. Quotation C 1 was
# made into order P 1, delivered as remisión R 1 and invoiced as F 1: its conversion to an invoice
# is refused naming F 1. A new quotation is made into an order, the order delivered and the
# remisión invoiced, each from its window's ribbon; then the quotation, the order and the remisión
# are each refused an invoice naming it, and both globalizations of the remisión leave it out
# naming it. The sale keeps its one invoice.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()

set(invoices "SELECT COUNT(*) FROM docDocument WHERE DocumentTypeID=5 AND DocRecipientID=1 AND DeletedOn IS NULL AND CancelledOn IS NULL")
suite_sql_value(before "${invoices}")

suite_exec("quotation C 1 to invoice" --module 20 --open 3 CopyToInvoice)
suite_expect("${out}" "Documento: No se puede crear la factura porque ya se copió a Factura F1 anteriormente\\."
             "quotation C 1 was not refused naming F 1")

# A new sale: 3 hammers for CONSTRUCCIONES DEL NORTE, quoted, ordered, delivered and invoiced.
suite_exec("new quotation" --module 20 --new --set "ucGeneral.cboBusinessEntity=CONSTRUCCIONES DEL NORTE"
           --set "ucGeneral.jgdItems[new].ProductKey=MAR-16" --set "ucGeneral.jgdItems[1].Quantity=3" Save)
suite_sql_value(quote "SELECT MAX(DocumentID) FROM docDocument WHERE ModuleID=20")
suite_exec("quotation to order" --module 20 --open ${quote} --answer yes CopyToSale)
suite_sql_value(order "SELECT DocumentID FROM docDocument WHERE ModuleID=158 AND SourceDocumentID=${quote}")
suite_exec("order delivered" --module 158 --open ${order} --answer yes GenerateDelivery)
suite_expect("${out}" "¿Está seguro de querer entregar este pedido\\?" "the delivery was not asked for")
suite_sql_value(remision "SELECT DocumentID FROM docDocument WHERE ModuleID=22 AND SourceDocumentID=${order}")
suite_exec("remisión invoiced" --module 22 --open ${remision} --answer yes CopyToInvoice)
suite_expect("${out}" "¿Está seguro de querer crear una nueva factura\\?" "the invoice was not asked for")
suite_sql_value(folio "SELECT FolioPrefix || Folio FROM docDocument WHERE DocumentTypeID=5 AND SourceDocumentID=${remision}")
suite_sql_value(remisionFolio "SELECT FolioPrefix || Folio FROM docDocument WHERE DocumentID=${remision}")

suite_exec("the quotation to invoice" --module 20 --open ${quote} CopyToInvoice)
suite_expect("${out}" "Documento: No se puede crear la factura porque ya se copió a Factura ${folio} anteriormente\\."
             "the quotation was not refused naming ${folio}")
suite_exec("the order to invoice" --module 158 --open ${order} CopyToInvoice)
suite_expect("${out}" "Documento: No se puede crear la factura porque ya se copió a Factura ${folio} anteriormente\\."
             "the order was not refused naming ${folio}")
suite_exec("the remisión to invoice" --module 22 --open ${remision} CopyToInvoice)
suite_expect("${out}"
             "Documento: Ya se creó una factura y la configuración no permite copiar de uno a varios \\(Factura ${folio}\\)"
             "the remisión was not refused naming ${folio}")
# From the lists: the order invoiced whole and by its agenda.
suite_exec("the order from the list" --module 158 --ids ${order} --answer yes CopySalesToInvoices)
suite_expect("${out}"
             "Documento: No se puede crear la factura de Pedido P[0-9]+ porque ya se copió a Factura ${folio} anteriormente\\."
             "the list's invoice of the order was not refused naming ${folio}")

# Both globalizations leave the remisión out, naming its invoice.
suite_exec("grouped globalization" --module 22 --ids ${remision} GlobalizedInvoice)
suite_expect("${out}"
             "Globalización a factura: Todos los documentos seleccionados están facturados\\. Verifique la selección[\r\n]+Entrega ${remisionFolio}: Factura ${folio}"
             "the grouped globalization did not leave the remisión out naming ${folio}")
suite_run("one invoice line per note" --database "${db}" setting DocumentGlobalizationTypeID 1)
suite_exec("globalization per note" --module 22 --ids ${remision} GlobalizedInvoice)
suite_expect("${out}"
             "Globalización a factura: Todos los documentos seleccionados están facturados\\. Verifique la selección[\r\n]+Entrega ${remisionFolio}: Factura ${folio}"
             "the globalization per note did not leave the remisión out naming ${folio}")

# One new invoice in all.
math(EXPR expected "${before} + 1")
suite_sql_expect("${invoices}" "\n${expected}\n" "the sale has more than one invoice")
