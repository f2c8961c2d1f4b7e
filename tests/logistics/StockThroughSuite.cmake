# On a new demo database, stock roads through `suite`: the demo's lots and serial numbers on hand,
# its product conditions and depot racks, an inventory count saved from a new count document (the
# difference in the kardex), and a reception with damaged goods saved into a quarantine transfer.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()

# Lots: bought less sold (and the recipes' paint lot); serial numbers bought and not sold.
suite_sql_expect("SELECT ProductID, DepotID, Lot, Quantity FROM vwQTVProductLotAvailable ORDER BY Lot"
                 "\n6\t1\tCEM-2401\t5\n6\t1\tCEM-2402\t15\n5\t1\tL-DEMO-1\t10\n$" "the lots on hand")
suite_sql_expect("SELECT COUNT(*) FROM vwQTVProductSerialNumberAvailable" "\n18\n" "the serial numbers on hand")
suite_sql_expect("SELECT ID, Value FROM vwcboProductCondition ORDER BY cboOrder" "\n1\tNuevo\n2\tDañado\n3\tEn revisión\n$"
                 "the product conditions")
suite_sql_expect("SELECT DepotID, COUNT(*) FROM orgDepotRack GROUP BY DepotID ORDER BY DepotID" "\n1\t3\n2\t3\n$"
                 "the racks of two depots")

# An inventory count of 12 hammers against 15 in the general store, the count typed in the column
# the shipped count shows: -3 in the kardex, 12 left.
suite_sql_expect("SELECT SUM(Quantity) FROM vwQTVProductKardex WHERE ProductID=(SELECT ProductID FROM orgProduct WHERE ProductKey='MAR-16') AND DepotID=1"
                 "\n15\n$" "the hammers present before the count")
suite_exec("inventory count" --module 42 --new "--set" "ucGeneral.cboDepotFrom=Almacén general"
           --set "ucGeneral.jgdItems[new].ProductKey=MAR-16" --set "ucGeneral.jgdItems[1].QuantityInventory=12" Save)
suite_sql_expect("SELECT d.ModuleID, k.Quantity FROM orgProductKardex AS k INNER JOIN docDocument AS d ON d.DocumentID = k.DocumentID WHERE k.DocumentID=(SELECT MAX(DocumentID) FROM docDocument)"
                 "\n42\t-3\n$" "the count's difference")
suite_sql_expect("SELECT SUM(Quantity) FROM vwQTVProductKardex WHERE ProductID=(SELECT ProductID FROM orgProduct WHERE ProductKey='MAR-16') AND DepotID=1"
                 "\n12\n$" "the hammers left after the count")

# Damaged goods of a reception move to quarantine (as the demo's receptions are set up) once,
# however often it is saved.
suite_run("sql" --database "${db}" sql "UPDATE docDocumentItem SET Damaged = 2 WHERE DocumentID = 1 AND LineNumber = 1")
suite_exec("reception" --module 31 --open 1 Save)
suite_sql_expect("SELECT DepotIDFrom, DepotIDTo FROM docDocument WHERE ModuleID=204 AND SourceDocumentID=1" "\n1\t3\n$"
                 "one transfer from depot 1 to the quarantine depot 3")
suite_sql_expect("SELECT k.ProductID, k.DepotID, k.Quantity FROM orgProductKardex AS k INNER JOIN docDocument AS d ON d.DocumentID = k.DocumentID WHERE d.ModuleID=204 AND d.SourceDocumentID=1 ORDER BY k.DepotID"
                 "\n1\t1\t-2\n1\t3\t2\n$" "the transfer's two kardex rows")
suite_exec("reception saved again" --module 31 --open 1 Save)
suite_sql_expect("SELECT COUNT(*) FROM docDocument WHERE ModuleID=204 AND SourceDocumentID=1" "\n1\n" "a second transfer was made")
