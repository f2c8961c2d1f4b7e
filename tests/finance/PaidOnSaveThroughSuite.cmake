# On a new demo database, a supplier's document of the module that pays in the act as the demo ships
# it (1160, the expenses to verify: it takes no payments of its own, "Payment" 0, and moves money,
# "FinancialAffectation" -1), typed and saved through `suite exec`: one operation, one payment and
# its mirror, and the document paid in full. The same typed in the supplier invoices (32), which
# take their payments, stays owed.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
foreach(module 1160 32)
  suite_exec("supplier document of ${module}" --module ${module} --new
             --set "ucGeneral.cboBusinessEntity=Aceros y Tornillos de Mexico" --set "ucGeneral.jgdItems[new].ProductKey=CEM-50"
             Save)
endforeach()
suite_sql_value(id "SELECT MAX(DocumentID) FROM docDocument WHERE ModuleID=1160")
suite_sql_expect("SELECT Total, TotalPaid, Balance FROM docDocument WHERE DocumentID=${id}" "\n220\\.4\t220\\.4\t0\n"
                 "the document was expected paid in full")
suite_sql_expect("SELECT COUNT(*), SUM(p.Amount) FROM docDocumentPayment AS p INNER JOIN docFinancialOperation AS o ON o.FinancialOperationID = p.FinancialOperationID WHERE p.DocumentID=${id}"
                 "\n1\t220\\.4\n" "one payment through one operation")
suite_sql_expect("SELECT COUNT(*) FROM docDocumentPaymentEspejo WHERE DocumentID=${id}" "\n1\n" "the payment's mirror")
suite_sql_value(invoice "SELECT MAX(DocumentID) FROM docDocument WHERE ModuleID=32")
suite_sql_expect("SELECT Total, TotalPaid, Balance, (SELECT COUNT(*) FROM docDocumentPayment AS p WHERE p.DocumentID=${invoice}) FROM docDocument WHERE DocumentID=${invoice}"
                 "\n220\\.4\t0\t220\\.4\t0\n" "the supplier invoice of a module with payments was paid on save")
