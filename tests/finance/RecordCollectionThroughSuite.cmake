# On a new demo database, a collection of 1,000.00 in cash recorded on invoice F 1 (document 6,
# total 7,134.00, advance 3,000.00) through the payments tab and saved with the window: the
# footer, the stored paid amount and status, the operation and its link, and the reopened window.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_exec("open payments" --module 21 --open 6 OpenPayments --print ucGeneral.lblPaid --print ucGeneral.lblBalance)
suite_expect("${out}" "ucGeneral\\.lblPaid=\\$3,000\\.00\n" "the advance was expected paid before")
suite_expect("${out}" "ucGeneral\\.lblBalance=\\$4,134\\.00\n" "the balance was expected before")
suite_exec("record a collection" --module 21 --open 6 --set "frmPaymentNew.cboFinancialEntity=Caja general (Caja)"
           --set frmPaymentNew.txtAmount=1000 --press frmPaymentNew.cmdOK NewPayment Save --print ucGeneral.lblPaid
           --print ucGeneral.lblBalance)
suite_expect("${out}" "\\[frmPaymentNew\\] opened\n" "the new transaction dialog was expected")
suite_expect("${out}" "\\[frmPaymentNew\\] closed: pressed cmdOK\n" "the dialog was expected closed by OK")
suite_expect("${out}" "ucGeneral\\.lblPaid=\\$4,000\\.00\n" "the paid amount was expected to grow")
suite_expect("${out}" "ucGeneral\\.lblBalance=\\$3,134\\.00\n" "the balance was expected to shrink")
if("${out}${err}" MATCHES "¿")
  message(FATAL_ERROR "closing the saved window asked something:\n${out}${err}")
endif()
suite_sql_expect("SELECT TotalPaid, Balance, StatusPaidID FROM docDocument WHERE DocumentID = 6" "\n4000\t3134\t2\n"
                 "the invoice was expected partly paid")
suite_sql_expect("SELECT o.ModuleID, o.FinancialEntityID, o.PaymentMethodID, p.Amount FROM docDocumentPayment AS p INNER JOIN docFinancialOperation AS o ON o.FinancialOperationID = p.FinancialOperationID WHERE p.DocumentID = 6 AND p.DeletedOn IS NULL ORDER BY p.DocumentPaymentID"
                 "\n248\t2\t3\t3000\n248\t1\t1\t1000\n" "the advance and the new collection")
suite_exec("reopen" --module 21 --open 6 --print ucGeneral.lblPaid)
suite_expect("${out}" "ucGeneral\\.lblPaid=\\$4,000\\.00\n" "the reopened invoice was expected to show the payment")
