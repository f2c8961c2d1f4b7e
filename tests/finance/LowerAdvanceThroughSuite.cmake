# On a new demo database, the advance of invoice F 1 (document 6) lowered from 3,000.00 to
# 2,000.00 in the payments tab's "Aplicar" and saved: the link, the paid amount and the balance.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_exec("lower the advance" --module 21 --open 6 --set "ucPayment.jgdItems[1].Aplicar=2000" Save)
suite_sql_expect("SELECT p.Amount, d.TotalPaid, d.Balance FROM docDocumentPayment p JOIN docDocument d ON d.DocumentID = p.DocumentID WHERE p.DocumentID = 6 AND p.DeletedOn IS NULL"
                 "\n2000\t2000\t5134\n" "the advance was expected lowered")
# With a row in the tab, editing opens the dialog and deleting asks first.
suite_exec("edit and delete" --module 21 --open 6 --press frmPaymentNew.cmdCancel --answer no OpenPayments EditPayment
           DeletePayment)
suite_expect("${out}" "\\[frmPaymentNew\\] opened\n" "editing was expected to open the dialog")
suite_expect("${out}" "¿Está seguro de querer suprimir este pago\\?" "deleting was expected to ask")
