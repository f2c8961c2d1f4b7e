# On a new demo database, a supplier invoice of a module that pays in the act, typed and saved
# through `suite exec`: one operation, one payment and its mirror, and the invoice paid in full.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
# Module 32 pays its documents on save.
suite_run("sql" --database "${db}" sql "UPDATE engModuleParameter SET Value='0' WHERE ModuleID=32 AND ParameterKey='Payment'")
suite_exec("supplier invoice" --module 32 --new --set "ucGeneral.cboBusinessEntity=Aceros y Tornillos de Mexico"
           --set "ucGeneral.jgdItems[new].ProductKey=CEM-50" Save)
suite_sql_value(id "SELECT MAX(DocumentID) FROM docDocument WHERE ModuleID=32")
suite_sql_expect("SELECT Total, TotalPaid, Balance FROM docDocument WHERE DocumentID=${id}" "\n220\\.4\t220\\.4\t0\n"
                 "the supplier invoice was expected paid in full")
suite_sql_expect("SELECT COUNT(*), SUM(p.Amount) FROM docDocumentPayment AS p INNER JOIN docFinancialOperation AS o ON o.FinancialOperationID = p.FinancialOperationID WHERE p.DocumentID=${id}"
                 "\n1\t220\\.4\n" "one payment through one operation")
suite_sql_expect("SELECT COUNT(*) FROM docDocumentPaymentEspejo WHERE DocumentID=${id}" "\n1\n" "the payment's mirror")
