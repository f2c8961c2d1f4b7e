# On a new demo database, invoice 6 loses its stored paid amount; the invoices' list command
# "UpdateAllDocumentsPaidInfo" run through `suite exec` brings it back from the live payments.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_sql_expect("SELECT TotalPaid, Balance, StatusPaidID FROM docDocument WHERE DocumentID=6" "\n3000\t4134\t2\n"
                 "invoice 6 is expected partly paid in the demo")
suite_run("sql" --database "${db}" sql "UPDATE docDocument SET TotalPaid=0 WHERE DocumentID=6")
suite_sql_expect("SELECT TotalPaid, Balance, StatusPaidID FROM docDocument WHERE DocumentID=6" "\n0\t4134\t2\n"
                 "the stored paid amount of invoice 6 was not cleared")

suite_exec("exec UpdateAllDocumentsPaidInfo" --module 21 UpdateAllDocumentsPaidInfo)
suite_expect("${out}" "Actualización estatus de pago: Actualización terminada"
             "the rebuild did not say it was done")
suite_sql_expect("SELECT TotalPaid, Balance, StatusPaidID FROM docDocument WHERE DocumentID=6" "\n3000\t4134\t2\n"
                 "the paid amount of invoice 6 was not rebuilt from its payments")
