# The opening balances of a company from a workbook through the program, as clsMain's host tool:
# saldos.xlsx (beside this script) holds, at 2099-12-31, the demo customer GARM850101AB2 with 500
# without CFDi, the demo supplier ATM950301PQ5 with 300, the account "BBVA cuenta de cheques"
# with 10,000 and a count of 25 of product 6 (CEM-50) in "Almacén general". The balance date
# lies after every dated row of the demo, so what the demo holds up to it is what it holds today.
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()

# What the demo holds before: the advance of 3,000 on the bank account, 20 of CEM-50 in stock.
suite_sql_expect("SELECT Amount, DebitCreditCoef FROM docFinancialOperation WHERE FinancialEntityID=2"
                 "\n3000\t1\n$" "the demo's bank account should hold one advance of 3,000")
suite_sql_expect("SELECT SUM(Quantity) FROM orgProductKardex WHERE ProductID=6 AND DepotID=1"
                 "\n20\n$" "the demo should hold 20 of CEM-50 in the general depot")

suite_exec("opening balances" --module 21 --file "${CMAKE_CURRENT_LIST_DIR}/saldos.xlsx"
           --host ImportarSaldosIniciales)
suite_expect("${out}${err}" "^\\[file\\] Importar archivo Excel: [^\n]*/saldos\\.xlsx\nSaldos iniciales: Proceso terminado\n$"
             "the workbook chosen, then the import's closing message alone, were expected")

# The opening documents: the customer's in the invoices, the supplier's in the supplier invoices.
suite_sql_expect("SELECT d.ModuleID, d.Total FROM docDocument d INNER JOIN docDocumentItem i ON i.DocumentID=d.DocumentID WHERE i.Description='Saldo Inicial' ORDER BY d.ModuleID"
                 "\n21\t500\n32\t300\n$" "one opening invoice of 500 in module 21 and one of 300 in module 32 were expected")
suite_sql_expect("SELECT COUNT(*) FROM docDocument d INNER JOIN orgBusinessEntityMainInfo m ON m.BusinessEntityID=d.BusinessEntityID INNER JOIN docDocumentItem i ON i.DocumentID=d.DocumentID WHERE i.Description='Saldo Inicial' AND m.OfficialNumber IN ('GARM850101AB2','ATM950301PQ5')"
                 "\n2\n$" "the opening documents should belong to the demo's customer and supplier")

# The bank account: the 3,000 it held cancelled, then the workbook's 10,000.
suite_sql_expect("SELECT Amount, DebitCreditCoef FROM docFinancialOperation WHERE FinancialEntityID=2 AND Description='Saldo Inicial' ORDER BY FinancialOperationID"
                 "\n3000\t-1\n10000\t1\n$" "the bank balance should be cancelled and posted")

# The stock count: a new count document with one line of 5 for product 6 (25 counted, 20 held).
suite_sql_expect("SELECT i.ProductID, i.QuantityInventory, i.Quantity FROM docDocumentItem i INNER JOIN docDocument d ON d.DocumentID=i.DocumentID WHERE d.ModuleID=42"
                 "\n6\t25\t5\n$" "one count line of 5 for product 6 was expected")
suite_sql_expect("SELECT SUM(Quantity) FROM orgProductKardex WHERE ProductID=6 AND DepotID=1"
                 "\n25\n$" "the count should bring the stock to 25")
