# On a new demo database, order P 2 (10 boxes of screws TOR-112 and 2 pails of paint PIN-19, both
# products the store may produce) sent to production from its window's "Crear Orden producción":
# one production order (module 294) made from it, with what of each line had not gone to production
# (all of it) in the order's depot; a second run finds nothing left and makes nothing.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_sql_value(P2 "SELECT DocumentID FROM docDocument WHERE ModuleID=158 AND FolioPrefix='P' AND Folio='2'")
set(orders "SELECT DocumentID FROM docDocument WHERE ModuleID=294 AND SourceDocumentID=${P2} AND DeletedOn Is Null")
suite_sql_expect("SELECT COUNT(*) FROM docDocument WHERE SourceDocumentID=${P2}" "\n0\n" "P 2 had a production order already")

suite_exec("production order of P 2" --module 158 --open ${P2} CreateProductionOrder)
suite_sql_value(OP "${orders}")
suite_sql_expect("SELECT DocumentTypeID, BusinessEntityID, DepotID, StatusExtraID, OwnedBusinessEntityID, CreatedBy FROM docDocument WHERE DocumentID=${OP}"
                 "\n47\t0\t0\t0\t1\t1\n$" "the production order's header")
suite_sql_expect("SELECT i.ProductKey, i.Quantity, i.DepotID, i.UnitPrice FROM docDocumentItem AS i WHERE i.DocumentID=${OP} AND i.DeletedOn Is Null ORDER BY i.LineNumber"
                 "\nTOR-112\t10(\\.0)?\t1\t120(\\.0)?\nPIN-19\t2(\\.0)?\t1\t1450(\\.0)?\n$"
                 "the production order does not carry the order's lines")

suite_exec("again" --module 158 --open ${P2} CreateProductionOrder)
suite_expect("${out}" "Documento: Todos los productos han sido enviados a producción" "the second run was not refused")
suite_sql_expect("SELECT COUNT(*) FROM docDocument WHERE ModuleID=294 AND SourceDocumentID=${P2}" "\n1\n"
                 "a second production order was made")
