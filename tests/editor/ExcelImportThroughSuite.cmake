# Lines from a workbook into quote C 1 (document 3 of the demo quotes, module 20) through the
# program: lineas.xlsx (beside this script) holds the headers "Clave", "Cantidad" and "Precio
# unitario", which pair by themselves, and two rows: CAB-12 (5 at 14) and CEM-50 (2 at 200).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_sql_value(before "SELECT RowVersion FROM docDocument WHERE DocumentID=3")
math(EXPR once "${before} + 1")

# The demo's quotes offer the import on the ribbon.
suite_exec("import" --module 20 --open 3 --file "${CMAKE_CURRENT_LIST_DIR}/lineas.xlsx"
           --press frmImportExcelFIle.cmdImport ImportExcelFile Save)
suite_expect("${out}${err}" "\\[file\\] Importar archivo Excel: [^\n]*/lineas\\.xlsx"
             "the workbook should have been chosen")

# The quote's own two lines, then the sheet's rows found by key with its quantities and prices.
suite_sql_expect("SELECT LineNumber, ProductID, Quantity, UnitPrice FROM docDocumentItem WHERE DocumentID=3 AND DeletedOn Is Null ORDER BY LineNumber"
                 "\n1\t6\t[^\n]*\n2\t4\t[^\n]*\n3\t4\t5\t14\n4\t6\t2\t200\n$"
                 "the quote's two lines, then CAB-12 (5 at 14) and CEM-50 (2 at 200), were expected")
# The imported lines and the save that stores them move the quote's version once.
suite_sql_expect("SELECT RowVersion FROM docDocument WHERE DocumentID=3" "\n${once}\n$"
                 "the import and its save should have moved the quote's version once")
