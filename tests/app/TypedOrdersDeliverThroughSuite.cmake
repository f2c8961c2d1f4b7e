# On a new demo database, what a clerk types is delivered: a new order for CONSTRUCCIONES DEL NORTE
# becomes a remisión with its line and the cement taken out of the store; a new purchase order to
# ACEROS Y TORNILLOS DE MEXICO is received with its line, the cement put into the store at the
# ordered cost. A column or a command the clerk cannot see is refused by name.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_sql_value(cement "SELECT ProductID FROM orgProduct WHERE ProductKey='CEM-50'")
suite_sql_value(stock_before "SELECT IFNULL(SUM(Quantity), 0) FROM orgProductKardex WHERE ProductID=${cement} AND DepotID=1")

# 1. A typed order, saved and delivered from its window: a remisión R of its line.
suite_exec("typed order delivered" --module 158 --new --set "ucGeneral.cboBusinessEntity=CONSTRUCCIONES DEL NORTE"
           --set "ucGeneral.jgdItems[new].ProductKey=CEM-50" --set "ucGeneral.jgdItems[1].Quantity=10"
           --print "ucGeneral.jgdItems[1].MustBeDelivered" --answer yes Save GenerateDelivery)
suite_expect("${out}" "ucGeneral\\.jgdItems\\[1\\]\\.MustBeDelivered=True" "the typed line marked to deliver")
suite_sql_value(order "SELECT MAX(DocumentID) FROM docDocument WHERE ModuleID=158")
suite_sql_expect("SELECT ModuleID, FolioPrefix, BusinessEntityID FROM docDocument WHERE SourceDocumentID=${order} AND DeletedOn Is Null"
                 "\n22\tR\t3\n$" "the order's remisión for CONSTRUCCIONES DEL NORTE")
suite_sql_value(remision "SELECT DocumentID FROM docDocument WHERE SourceDocumentID=${order} AND ModuleID=22")
suite_sql_expect("SELECT i.ProductKey, i.Quantity, o.DocumentID FROM docDocumentItem AS i INNER JOIN docDocumentItem AS o ON o.DocumentItemID = i.DeliverDocumentItemID WHERE i.DocumentID=${remision} AND i.DeletedOn Is Null"
                 "\nCEM-50\t10\t${order}\n$" "the remisión's line, delivering the order's")
suite_sql_expect("SELECT Quantity FROM orgProductKardex WHERE DocumentID=${remision}" "\n-10\n$"
                 "the ten sacks taken out of the store")
suite_sql_expect("SELECT StatusDeliveryID FROM docDocument WHERE DocumentID=${order}" "\n1\n$" "the order delivered")

# 2. A typed purchase order, saved and received from its window: a reception E of its line, the
# stock up by five sacks at the ordered 190.
suite_exec("typed purchase order received" --module 183 --new
           --set "ucGeneral.cboBusinessEntity=ACEROS Y TORNILLOS DE MEXICO"
           --set "ucGeneral.jgdItems[new].ProductKey=CEM-50" --set "ucGeneral.jgdItems[1].Quantity=5"
           --set "ucGeneral.jgdItems[1].UnitPrice=190" --answer yes Save GenerateDelivery)
suite_sql_value(purchase "SELECT MAX(DocumentID) FROM docDocument WHERE ModuleID=183")
suite_sql_expect("SELECT ModuleID, FolioPrefix, BusinessEntityID FROM docDocument WHERE SourceDocumentID=${purchase} AND DeletedOn Is Null"
                 "\n31\tE\t6\n$" "the purchase order's reception from ACEROS Y TORNILLOS DE MEXICO")
suite_sql_value(reception "SELECT DocumentID FROM docDocument WHERE SourceDocumentID=${purchase} AND ModuleID=31")
suite_sql_expect("SELECT i.ProductKey, i.Quantity, o.DocumentID FROM docDocumentItem AS i INNER JOIN docDocumentItem AS o ON o.DocumentItemID = i.DeliverDocumentItemID WHERE i.DocumentID=${reception} AND i.DeletedOn Is Null"
                 "\nCEM-50\t5\t${purchase}\n$" "the reception's line, receiving the purchase order's")
suite_sql_expect("SELECT Quantity, UnitCost FROM orgProductKardex WHERE DocumentID=${reception}" "\n5\t190\n$"
                 "the five sacks put into the store at their cost")
math(EXPR stock_after "${stock_before} - 10 + 5")
suite_sql_expect("SELECT SUM(Quantity) FROM orgProductKardex WHERE ProductID=${cement} AND DepotID=1"
                 "\n${stock_after}\n$" "the store's cement after the day")

# 3. What the clerk cannot see, the script cannot set: an invoice's always hidden expense type.
suite_sql_value(invoices "SELECT COUNT(*) FROM docDocument WHERE ModuleID=21")
execute_process(COMMAND "${SUITE}" --database "${db}" exec --module 21 --new
                        --set "ucGeneral.cboBusinessEntity=CONSTRUCCIONES DEL NORTE"
                        --set "ucGeneral.jgdItems[new].ProductKey=CEM-50" --set "ucGeneral.jgdItems[1].ExpenseTypeID=1"
                        Save RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "a hidden column was set (exit ${rc}):\n${out}${err}")
endif()
suite_expect("${out}${err}" "Columna oculta: ucGeneral\\.jgdItems\\[1\\]\\.ExpenseTypeID" "the hidden column named")
suite_sql_expect("SELECT COUNT(*) FROM docDocument WHERE ModuleID=21" "\n${invoices}\n$" "nothing saved by the refused run")
