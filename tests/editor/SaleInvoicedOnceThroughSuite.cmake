# On a new demo database, order P 2 is delivered from its window (GenerateDelivery makes its
# remisión R) and invoiced from its window (CopyToInvoice makes invoice F 5 of 4,756). The clerk
# then opens the remisión and asks for its invoice too, and asks again from the remisiones' list:
# both are refused, naming the invoice the sale already has, and the sale keeps one invoice. The remisión took the order
# lines' costs (10 hammers at 70, 2 drills at 980) and booked its stock out at them.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()

suite_sql_value(order "SELECT DocumentID FROM docDocument WHERE ModuleID=158 AND FolioPrefix='P' AND Folio='2'")

suite_exec("deliver order P 2" --module 158 --open ${order} --answer yes GenerateDelivery)
suite_expect("${out}" "¿Está seguro de querer entregar este pedido\\?" "the delivery was not asked for")
suite_sql_value(remision "SELECT DocumentID FROM docDocument WHERE ModuleID=22 AND SourceDocumentID=${order}")
suite_sql_expect("SELECT i.ProductID, i.Quantity, i.CostPrice, k.Quantity, k.UnitCost FROM docDocumentItem AS i INNER JOIN orgProductKardex AS k ON k.DocumentItemID = i.DocumentItemID WHERE i.DocumentID=${remision} ORDER BY i.LineNumber"
                 "\n3\t10\t70\t-10\t70\n5\t2\t980\t-2\t980\n$" "the remisión's lines and kardex rows at the order's costs")

suite_exec("invoice order P 2" --module 158 --open ${order} --answer yes CopyToInvoice)
suite_expect("${out}" "¿Está seguro de querer crear una nueva factura\\?" "the invoice was not asked for")
suite_sql_expect("SELECT FolioPrefix, Folio, Total, Balance, StatusPaidID FROM docDocument WHERE DocumentTypeID=5 AND SourceDocumentID=${order}"
                 "\nF\t5\t4756\t4756\t3\n$" "invoice F 5 of the order, owed in full")

suite_exec("invoice its remisión" --module 22 --open ${remision} CopyToInvoice)
suite_expect("${out}"
             "Documento: No se puede crear la factura porque el documento de origen ya se copió a Factura F5 anteriormente\\."
             "the remisión's invoice was not refused naming F 5")
# Nor from the remisiones' list.
suite_exec("invoice the remisión from the list" --module 22 --ids ${remision} --answer yes CopySalesToInvoices)
suite_expect("${out}"
             "Documento: No se puede crear la factura de la venta R[0-9]+ porque el documento de origen ya se copió a Factura F5 anteriormente\\."
             "the list's invoice of the remisión was not refused naming F 5")
suite_sql_expect("SELECT COUNT(*), SUM(Total) FROM docDocument WHERE DocumentTypeID=5 AND DeletedOn IS NULL AND SourceDocumentID IN (${order}, ${remision})"
                 "\n1\t4756\n$" "the sale has more than one invoice")
