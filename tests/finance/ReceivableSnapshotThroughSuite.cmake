# On a new demo database, the list commands "GenerateAccountReceivable" and "GenerateCxCyCxP" run
# through `suite exec` with no selection: the open customer documents are listed at their date with
# their payments applied, and every document gets its single instalment with what it has paid.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_sql_expect("SELECT COUNT(*) FROM docDocumentPaymentAgenda WHERE DocumentID IN (6, 7, 11)" "\n0\n"
                 "the demo's invoices 6 and 7 and credit note 11 are expected without instalments")

suite_exec("exec GenerateAccountReceivable" --module 21 GenerateAccountReceivable)
suite_sql_expect(
    "SELECT r.DocumentID, r.AmountBaseCurrency, r.TotalPaidBaseCurrency, r.PaymentApplied, r.DatePayment = d.DateDocument FROM docDocumentAccountReceivableTmp AS r INNER JOIN docDocument AS d ON d.DocumentID = r.DocumentID ORDER BY r.DocumentID, r.DatePayment"
    "\n6\t7134\t3000\t3000\t-?1\n11\t545.2\t0\t0\t-?1\n"
    "the receivable snapshot is not invoice 6 and credit note 11 at their dates")

suite_exec("exec GenerateCxCyCxP" --module 21 GenerateCxCyCxP)
suite_sql_expect(
    "SELECT DocumentID, TotalPerc, Total, TotalPaid FROM docDocumentPaymentAgenda WHERE DocumentID IN (6,7) ORDER BY DocumentID"
    "\n6\t100\t7134\t3000\n7\t100\t922.2\t922.2\n"
    "the single instalments of documents 6 and 7 do not carry what they have paid")
suite_exec("exec GenerateCxCyCxP again" --module 21 GenerateCxCyCxP)
suite_sql_expect("SELECT COUNT(*) FROM docDocumentPaymentAgenda WHERE DocumentID IN (6,7)" "\n2\n"
                 "a second run added instalments")
