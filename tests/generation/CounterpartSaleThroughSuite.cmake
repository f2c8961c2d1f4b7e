# On a new demo database, the automatic counterpart of customer invoices: off as the demo ships,
# an invoice saved has no sale behind it; once the administrator sets AutoGenerateSale with
# `suite setting`, the next invoice saved (4 bags of cement for Construcciones del Norte) gets its
# sale, an order of module 158 numbered in the orders' series with the invoice's party, lines and
# totals, its own extra-data row, and the invoice points at it.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
set(invoice --module 21 --new --set "ucGeneral.cboBusinessEntity=Construcciones del Norte"
    --set "ucGeneral.jgdItems[new].ProductKey=CEM-50" --set "ucGeneral.jgdItems[1].Quantity=4" Save)
set(orders "SELECT COUNT(*) FROM docDocument WHERE ModuleID=158")
suite_sql_value(ordersBefore "${orders}")

suite_exec("invoice without the setting" ${invoice})
suite_sql_value(first "SELECT Max(DocumentID) FROM docDocument WHERE ModuleID=21")
suite_sql_expect("SELECT SourceDocumentID FROM docDocument WHERE DocumentID=${first}" "\n0\n" "an invoice got a counterpart unasked")
suite_sql_expect("${orders}" "\n${ordersBefore}\n" "an order was made unasked")

suite_run("setting" --database "${db}" setting AutoGenerateSale 1)
suite_exec("invoice with the setting" ${invoice})
suite_sql_value(F "SELECT Max(DocumentID) FROM docDocument WHERE ModuleID=21")
suite_sql_value(sale "SELECT SourceDocumentID FROM docDocument WHERE DocumentID=${F}")
# 4 x 235.00 = 940.00, IVA 16 % 150.40, 1,090.40; the next folio of the orders' series after P 3.
suite_sql_expect("SELECT ModuleID, DocumentTypeID, DocRecipientID, FolioPrefix, Folio, BusinessEntityID, SubTotal, TotalTax, Total, CreatedBy, Nz(Comments, '') FROM docDocument WHERE DocumentID=${sale}"
                 "\n158\t2\t1\tP\t4\t3\t940(\\.0)?\t150\\.4\t1090\\.4\t0\t\n$" "the counterpart sale")
suite_sql_expect("SELECT ProductKey, Quantity, UnitPrice, Total FROM docDocumentItem WHERE DocumentID=${sale} AND DeletedOn Is Null"
                 "\nCEM-50\t4(\\.0)?\t235(\\.0)?\t940(\\.0)?\n$" "the counterpart's lines")
suite_sql_expect("SELECT COUNT(*) FROM docDocumentExtra WHERE DocumentID=${sale}" "\n1\n" "the counterpart's extra-data row")
suite_sql_expect("SELECT Total, SourceDocumentID FROM docDocument WHERE DocumentID=${F}" "\n1090\\.4\t${sale}\n"
                 "the invoice does not point at its sale")
