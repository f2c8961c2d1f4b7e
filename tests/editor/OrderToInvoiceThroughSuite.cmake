# On a new demo database, an order of module 158 becomes an invoice through its window's ribbon
# command CopyToInvoice. Order P 1 (document 4) is already invoiced in the demo (through its
# remisión R 1 and invoice F 1), so the user first copies it to a new order (CopyToNewItem, Save)
# and converts that one: the invoice points back to the new order, carries its two lines and the
# customer's CFDi choices, and its balance is its total.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()

suite_run("exec CopyToNewItem and CopyToInvoice" --database "${db}" exec --module 158 --open 4 CopyToNewItem Save
          --answer yes CopyToInvoice)
suite_expect("${out}" "¿Está seguro de querer crear una nueva factura\\?" "the conversion did not ask to confirm")
suite_run("sql invoice" --database "${db}" sql
          "SELECT o.ModuleID, d.ModuleID, d.DocumentTypeID, d.Total, d.Balance, c.MetodoPago, c.FormaPago, c.ReceptorUsoCFDI, (SELECT Count(*) FROM docDocumentItem i WHERE i.DocumentID = d.DocumentID AND i.DeletedOn Is Null) FROM docDocument d INNER JOIN docDocument o ON o.DocumentID = d.SourceDocumentID INNER JOIN docDocumentCFD c ON c.DocumentID = d.DocumentID WHERE o.SourceDocumentID = 4 AND d.DocumentTypeID = 5")
suite_expect("${out}" "\n158\t21\t5\t7134(\\.0+)?\t7134(\\.0+)?\tPPD\t99\tG03\t2\n"
             "the new order did not become an invoice with its lines and CFDi data")
