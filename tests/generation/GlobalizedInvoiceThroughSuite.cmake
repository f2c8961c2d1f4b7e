# On a new demo database, the host list of remisiones (module 22) globalizes remisión 5 (R 1,
# already invoiced as invoice 6) with the uninvoiced remisión R 2: the run asks whether to go on
# without the invoiced one, and on Yes makes one invoice "Globalización de Remisiones" of R 2 only
# (the demo company issues CFDi: the stamping offer that follows is declined); remisión 5 keeps its
# marks.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_sql_value(sale "SELECT DocumentID FROM docDocument WHERE ModuleID=22 AND FolioPrefix='R' AND Folio='2' AND DeletedOn IS NULL")

suite_exec("exec GlobalizedInvoice" --module 22 --ids 5,${sale} --answer yes no GlobalizedInvoice)
suite_expect("${out}" "Algunos documentos ya están facturados.*¿Desea timbrar la factura\\?"
             "the run did not ask to go on without the invoiced one, then to stamp")
suite_sql_value(invoice "SELECT DestinationDocumentID FROM docDocument WHERE DocumentID=${sale}")
suite_sql_expect("SELECT DocumentID, Globalized, DestinationDocumentID FROM docDocument WHERE DocumentID IN (5,${sale}) ORDER BY DocumentID"
                 "\n5\t(0|False)\t6\n${sale}\t(-1|True)\t${invoice}\n"
                 "remisión 5 changed or R 2 was not globalized")
suite_sql_expect("SELECT Title, ModuleID, DocumentTypeID FROM docDocument WHERE DocumentID=${invoice}"
                 "\nGlobalización de Remisiones\t21\t5\n" "the globalized invoice is not the expected one")
suite_sql_expect("SELECT COUNT(*) FROM docDocumentItem WHERE DocumentID=${invoice} AND SourceDocumentID=5" "\n0\n"
                 "the invoiced remisión gave lines")

# The purchase globalization runs its tool from the list window too: the demo's supplier remisión
# is no purchase, so it is left out and nothing is made.
suite_exec("exec GlobalizedBuysToInvoice" --module 31 --ids 1 GlobalizedBuysToInvoice)
suite_expect("${out}" "Los documentos seleccionados ya se globalizaron o no son compras"
             "the purchase globalization did not leave the remisión out")
suite_sql_expect("SELECT COUNT(*) FROM docDocument WHERE ModuleID=32" "\n1\n" "a supplier invoice was made")
