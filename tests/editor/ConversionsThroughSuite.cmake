# On a new demo database, the conversions of a document from its window's ribbon through
# `suite exec`: quotation C 1, invoiced through its order, refused; a new quotation to invoice F 5
# (once only); an order whose delivery was invoiced refused; the counter sale to a quotation, and invoice F 1 to the purchase order of its supplier
# (the counter sale, with a kit without supplier, refused).
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()

# Quotation C 1 was ordered, delivered and invoiced as F 1: refused, naming it.
suite_exec("invoiced quotation" --module 20 --open 3 CopyToInvoice)
suite_expect("${out}" "Documento: No se puede crear la factura porque ya se copió a Factura F1 anteriormente\\."
             "quotation C 1 was not refused naming F 1")
# A new quotation (3 hammers at 185 and 2 buckets of paint at 1,450, plus 16 % VAT: 4,007.80)
# becomes invoice F 5 with its two lines and total.
suite_exec("new quotation" --module 20 --new --set "ucGeneral.cboBusinessEntity=CONSTRUCCIONES DEL NORTE"
           --set "ucGeneral.jgdItems[new].ProductKey=MAR-16" --set "ucGeneral.jgdItems[1].Quantity=3"
           --set "ucGeneral.jgdItems[new].ProductKey=PIN-19" --set "ucGeneral.jgdItems[2].Quantity=2" Save)
suite_sql_value(quote "SELECT MAX(DocumentID) FROM docDocument WHERE ModuleID=20")
suite_exec("quotation to invoice" --module 20 --open ${quote} --answer yes CopyToInvoice)
suite_expect("${out}" "Creación de factura: ¿Está seguro de querer crear una nueva factura\\?" "the confirmation")
suite_sql_expect("SELECT d.ModuleID, d.FolioPrefix, d.Folio, d.Total, COUNT(*) FROM docDocument AS d INNER JOIN docDocumentItem AS i ON i.DocumentID = d.DocumentID WHERE d.SourceDocumentID=${quote} AND d.ModuleID=21 GROUP BY d.DocumentID, d.ModuleID, d.FolioPrefix, d.Folio, d.Total"
                 "\n21\tF\t5\t4007\\.8\t2\n$" "one invoice F 5 of 4007.80 with two lines")
# Again: refused, no second invoice.
suite_exec("quotation to invoice again" --module 20 --open ${quote} CopyToInvoice)
suite_expect("${out}" "Documento: Ya se creó una factura y la configuración no permite copiar de uno a varios \\(Factura F5\\)"
             "the second conversion was not refused")
# Order 4's delivery was invoiced already.
suite_exec("invoiced order" --module 158 --open 4 CopyToInvoice)
suite_expect("${out}" "Documento: No se puede crear la factura porque ya se copió a Factura F1 anteriormente\\."
             "the invoiced order was not refused")
suite_sql_expect("SELECT COUNT(*) FROM docDocument WHERE ModuleID=21 AND SourceDocumentID IN (3, 4, ${quote})" "\n1\n"
                 "a refused conversion made an invoice")

# The demo's invoices convert to a quotation and to a purchase order as well.

# The counter sale becomes a quotation of series C with its three lines; the invoice stays.
suite_exec("invoice to quotation" --module 21 --open 7 --answer yes CopyToQuote)
suite_sql_expect("SELECT d.ModuleID, d.FolioPrefix, d.Total, COUNT(*) FROM docDocument AS d INNER JOIN docDocumentItem AS i ON i.DocumentID = d.DocumentID WHERE d.SourceDocumentID=7 GROUP BY d.DocumentID, d.ModuleID, d.FolioPrefix, d.Total"
                 "\n20\tC\t922\\.2\t3\n$" "one quotation of 922.2 with three lines")
suite_sql_expect("SELECT Total, CancelledOn FROM docDocument WHERE DocumentID=7" "\n922\\.2\t\\\\N\n" "invoice 7 changed")

# Invoice F 1 becomes a purchase order to supplier 6 at its costs.
suite_exec("purchase order" --module 21 --open 6 --answer yes CopyToPurchaseOrder)
suite_sql_expect("SELECT BusinessEntityID, SourceDocumentID FROM docDocument WHERE ModuleID=183" "\n6\t6\n$"
                 "one purchase order to supplier 6 from invoice 6")
suite_sql_expect("SELECT i.UnitPrice, i.Quantity FROM docDocumentItem AS i INNER JOIN docDocument AS d ON d.DocumentID = i.DocumentID WHERE d.ModuleID=183 ORDER BY i.LineNumber"
                 "\n190\t20\n9\\.2\t100\n$" "the purchase order's lines at their costs")
# The counter sale holds a kit without supplier: refused, named, no order.
suite_exec("purchase order refused" --module 21 --open 7 CopyToPurchaseOrder)
suite_expect("${out}" "KIT-BAS - Kit básico: martillo y desarmador" "the line without supplier was not named")
suite_sql_expect("SELECT COUNT(*) FROM docDocument WHERE ModuleID=183" "\n1\n" "a second purchase order was made")
