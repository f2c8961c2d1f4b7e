# On a new demo database, the kit order P 3 (module 158) opened through `suite exec` shows, on
# its buy order panel, a component still to buy with the balance the components view gives it;
# its button then buys the components.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_sql_value(O "SELECT DocumentID FROM docDocument WHERE ModuleID=158 AND FolioPrefix='P' AND Folio='3' AND DeletedOn IS NULL")

suite_exec("buy order of P 3" --module 158 --open ${O} ShowBuyOrderTab
           --print "ucBuyOrder.jgdItems[1].ProductID" --print "ucBuyOrder.jgdItems[1].Balance")
if(NOT out MATCHES "ucBuyOrder.jgdItems\\[1\\].ProductID=([0-9]+)")
  message(FATAL_ERROR "the buy order panel shows no component:\n${out}")
endif()
set(product "${CMAKE_MATCH_1}")
if(NOT out MATCHES "ucBuyOrder.jgdItems\\[1\\].Balance=([0-9.]+)")
  message(FATAL_ERROR "the buy order panel shows no balance:\n${out}")
endif()
set(balance "${CMAKE_MATCH_1}")
if(balance LESS_EQUAL 0)
  message(FATAL_ERROR "the component shown has nothing to buy: ${balance}")
endif()

suite_run("components" --database "${db}" sql "SELECT ProductID, Balance FROM vwQTVProductComponentsQuantity WHERE DocumentID=${O}")
string(REGEX MATCH "\n${product}\t([0-9.]+)" listed "${out}")
if(NOT listed)
  message(FATAL_ERROR "the view does not list product ${product}:\n${out}")
endif()
if(NOT CMAKE_MATCH_1 EQUAL balance)
  message(FATAL_ERROR "the panel shows ${balance} to buy of ${product}, the view ${CMAKE_MATCH_1}")
endif()
# Both components of the kit are bought from Aceros y Tornillos and short in stock.
suite_sql_expect("SELECT p.ProductKey, q.BusinessEntityID FROM vwQTVProductComponentsQuantity AS q INNER JOIN orgProduct AS p ON p.ProductID = q.ProductID WHERE q.DocumentID=${O} AND q.Balance > 0 ORDER BY p.ProductKey"
                 "\nDES-PH2\t6\nMAR-16\t6\n" "the kit's components are not both to buy from Aceros y Tornillos")

# The panel's button buys both from Aceros y Tornillos in one purchase of the purchases module,
# with an agenda row per line; nothing is left to buy for P 3.
suite_exec("generate" --module 158 --open ${O} ShowBuyOrderTab --press ucBuyOrder.cmdGenerateOrders)
suite_expect("${out}" "Se generó una orden de compra" "the purchase order was not generated")
suite_sql_expect("SELECT d.ModuleID, d.BusinessEntityID, d.DocumentTypeID, d.DocRecipientID, d.CurrencyID, (SELECT COUNT(*) FROM docDocumentItem AS i WHERE i.DocumentID = d.DocumentID), (SELECT COUNT(*) FROM docDocumentDeliveryAgenda AS a WHERE a.DocumentID = d.DocumentID) FROM docDocument AS d WHERE d.SourceDocumentID=${O}"
                 "\n30\t6\t2\t2\t3\t2\t2\n$" "the purchase of P 3 is not one document of two lines with their agenda")
suite_sql_expect("SELECT COUNT(*) FROM vwQTVProductComponentsQuantity WHERE DocumentID=${O} AND Balance > 0" "\n0\n"
                 "something is still to buy for P 3")
