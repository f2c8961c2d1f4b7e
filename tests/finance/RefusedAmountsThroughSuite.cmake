# On a new demo database, amounts that are not money, or more money than a payment holds, typed
# on invoice F 1 (document 6: the advance of 3,000.00 in row 1, credit note NC 1 of 545.20 in
# row 2) through the new transaction dialog and the payments tab's "Aplicar": each is refused in
# Spanish and nothing of it is stored (zero too: no link of nothing). An amount typed with the peso sign is taken.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
set(operations "SELECT COUNT(*) FROM docFinancialOperation")
set(links "SELECT IFNULL(FinancialOperationID, 0), IFNULL(PaymentWithDocumentID, 0), Amount FROM docDocumentPayment WHERE DocumentID = 6 AND DeletedOn IS NULL ORDER BY DocumentPaymentID")

foreach(typed "1000 MXN" "abc" "-1000")
  suite_exec("collection of ${typed}" --module 21 --open 6 --set "frmPaymentNew.cboFinancialEntity=Caja general (Caja)"
             --set "frmPaymentNew.txtAmount=${typed}" --press frmPaymentNew.cmdOK NewPayment Save)
  if(typed STREQUAL "-1000")
    suite_expect("${out}" "Documento: El importe no puede ser negativo\\.\n" "a negative collection was expected refused")
  else()
    suite_expect("${out}" "Documento: El importe «${typed}» no es un número\\.\n"
                 "a collection of '${typed}' was expected refused")
  endif()
  suite_expect("${out}" "\\[frmPaymentNew\\] closed: cancelled\n" "the refused dialog was expected left open")
  suite_sql_expect("${operations}" "\n2\n" "no operation was expected stored for '${typed}'")
endforeach()

suite_exec("4,000 of the 3,000 advance" --module 21 --open 6 --set "ucPayment.jgdItems[1].Aplicar=4000" Save)
suite_expect("${out}" "Pagos: El movimiento 1 \\(Anticipo de la factura F 1\\) solo tiene \\$3,000\\.00 disponibles; no se le pueden aplicar \\$4,000\\.00\\.\n"
             "4,000 of the advance was expected refused")
suite_exec("a negative advance" --module 21 --open 6 --set "ucPayment.jgdItems[1].Aplicar=-3000" Save)
suite_expect("${out}" "Pagos: El importe no puede ser negativo\\.\n" "a negative application was expected refused")
suite_exec("600 of NC 1" --module 21 --open 6 --set "ucPayment.jgdItems[2].Aplicar=600" Save)
suite_expect("${out}" "Pagos: El documento NC 1 solo tiene \\$545\\.20 disponibles; no se le pueden aplicar \\$600\\.00\\.\n"
             "600 of NC 1 was expected refused")
foreach(typed "0" "-0")
  suite_exec("${typed} of the advance" --module 21 --open 6 --set "ucPayment.jgdItems[1].Aplicar=${typed}" Save)
  suite_expect("${out}" "Pagos: El importe a aplicar debe ser mayor que cero\\.\n"
               "an application of ${typed} was expected refused")
endforeach()
suite_sql_expect("${links}" "\n1\t0\t3000\n$" "the advance alone was expected applied still")
suite_sql_expect("SELECT TotalPaid, Balance FROM docDocument WHERE DocumentID IN (6, 11) ORDER BY DocumentID"
                 "\n3000\t4134\n0\t545\\.2\n$" "the invoice and the note were expected unchanged")

# The peso sign in front is part of an amount.
suite_exec("a collection of $1,000" --module 21 --open 6 --set "frmPaymentNew.cboFinancialEntity=Caja general (Caja)"
           --set "frmPaymentNew.txtAmount=$1,000" --press frmPaymentNew.cmdOK NewPayment Save)
suite_sql_expect("SELECT Amount FROM docFinancialOperation WHERE FinancialOperationID = (SELECT MAX(FinancialOperationID) FROM docFinancialOperation)"
                 "\n1000\n$" "the collection of $1,000 was expected stored")
