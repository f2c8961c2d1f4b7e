# On a new demo database, remisión R 2 (module 22, three instalments of its payment agenda) is
# invoiced one partiality per run of the host list's "CopySalesToInvoicesBasedOnAgenda": each run
# asks first and makes the next partiality's invoice; a fourth run says that every partiality is
# invoiced and makes nothing.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_sql_value(sale "SELECT DocumentID FROM docDocument WHERE ModuleID=22 AND FolioPrefix='R' AND Folio='2' AND DeletedOn IS NULL")

foreach(run 1 2 3)
  suite_exec("exec CopySalesToInvoicesBasedOnAgenda ${run}" --module 22 --ids ${sale} --answer yes
             CopySalesToInvoicesBasedOnAgenda)
  suite_expect("${out}" "¿Está seguro de querer generar esa factura\\?" "run ${run} did not ask first")
endforeach()
set(invoices "SELECT Title, PartialityNumber, Total FROM docDocument WHERE ModuleID=21 AND SourceDocumentID=${sale} ORDER BY PartialityNumber")
# Each instalment is a third of 10 x 235 and 100 x 6.50: the prices scaled to the sales prices'
# two decimals, 78.33 and 2.17, give 783.30 + 217.00 = 1,000.30, IVA 160.05, 1,160.35.
suite_sql_expect("${invoices}"
                 "\nMaterial para obra Valle Real \\(Parcialidad 1 de 3\\)\t1\t1160\\.35\nMaterial para obra Valle Real \\(Parcialidad 2 de 3\\)\t2\t1160\\.35\nMaterial para obra Valle Real \\(Parcialidad 3 de 3\\)\t3\t1160\\.35\n"
                 "the three runs did not make partialities 1, 2 and 3 of 3")

suite_exec("exec CopySalesToInvoicesBasedOnAgenda 4" --module 22 --ids ${sale} --answer yes
           CopySalesToInvoicesBasedOnAgenda)
suite_expect("${out}" "Todas las parcialidades de la venta R2 ya están facturadas" "the fourth run was not refused")
suite_sql_expect("SELECT COUNT(*) FROM docDocument WHERE ModuleID=21 AND SourceDocumentID=${sale}" "\n3\n"
                 "the fourth run added an invoice")
