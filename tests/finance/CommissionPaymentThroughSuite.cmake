# The salesman's unpaid commissions on invoices F 1 and F 2 of a new demo database, paid from the
# commission payments' list: one payment document for him, both commissions linked to it.
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
set(commissions "SELECT c.DocumentCommissionID, c.DestinationDocumentID FROM docDocumentCommission AS c INNER JOIN docDocument AS d ON d.DocumentID = c.DocumentID WHERE d.ModuleID = 21 AND d.FolioPrefix = 'F' AND d.Folio IN ('1', '2') AND c.ContactID = 3 AND c.CommissionTypeID = 0 AND c.CommissionPerc = 2")
suite_sql_expect("${commissions}" "\n[0-9]+\t\\\\N\n[0-9]+\t\\\\N\n$" "the demo's two unpaid commissions are missing")

suite_exec("pay commissions" --module 44 --answer yes PayEmployeeCommission)
suite_expect("${out}${err}" "Documento: ¿Está seguro de generar el pagode comisiones\\?" "the question was not asked")
suite_expect("${out}${err}" "Documento: Se generó un documento" "one document was not reported")

suite_sql_expect("SELECT DocumentID, DocumentTypeID, DocRecipientID, ContactID, Title FROM docDocument WHERE ModuleID=44"
                 "\n[0-9]+\t41\t7\t3\tPago de comisiones \\(Juan Pérez López\\)\n$"
                 "the payment document is not the salesman's")
suite_sql_value(payment "SELECT DocumentID FROM docDocument WHERE ModuleID=44")
suite_sql_expect("${commissions}" "\n[0-9]+\t${payment}\n[0-9]+\t${payment}\n$"
                 "the commissions were not linked to the payment document")
suite_sql_expect("SELECT Count(*) FROM docDocumentItem WHERE DocumentID=${payment} AND DeletedOn Is Null" "\n2\n$"
                 "the payment document has not one line per commission")

# Nothing is left to pay: a second run says so and makes nothing.
suite_exec("pay again" --module 44 --answer yes PayEmployeeCommission)
suite_expect("${out}${err}" "No se generó ningún pago de comisíon" "a second payment was made")
