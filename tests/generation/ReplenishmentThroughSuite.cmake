# On a new demo database, the reorder of the general store (cement, paint and the workbench below
# their minimums) becomes one product request from the host's list of module 1131; the proposals
# of that request then become a purchase order for each of the two suppliers (cement from Aceros y
# Tornillos, paint from Herramientas Pro, each with its tax of 16 %) and a production order for
# the workbench, and the request is marked processed.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
# The demo's own documents stay out of the check.
suite_sql_value(LAST "SELECT MAX(DocumentID) FROM docDocument")

suite_exec("exec GenerateProductRequest" --module 1131 GenerateProductRequest)
suite_expect("${out}${err}" "1 documentos creados\\." "the request was not reported")

suite_exec("exec GenerateOCyOP" --module 1131 GenerateOCyOP)
suite_expect("${out}${err}" "3 documentos creados\\." "the orders were not reported")

# The request (document type 120), the purchase orders of cement (280 at 190) and of paint (20 at
# 980) with their taxes, and the production order of the workbench.
suite_sql_expect("SELECT ModuleID, DocumentTypeID, StatusExtraID, Total FROM docDocument WHERE ModuleID IN (1131,183,294) AND DocumentID > ${LAST} ORDER BY DocumentID"
                 "\n1131\t120\t1\t0(\\.0)?\n183\t40\t0\t61712(\\.0)?\n183\t40\t0\t22736(\\.0)?\n294\t47\t0\t0(\\.0)?\n$"
                 "the request is not processed, or the orders are not one per supplier with their totals and one production order")
suite_sql_value(CEMENT "SELECT ProductID FROM orgProduct WHERE ProductKey='CEM-50'")
suite_sql_value(PAINT "SELECT ProductID FROM orgProduct WHERE ProductKey='PIN-19'")
suite_sql_value(BENCH "SELECT ProductID FROM orgProduct WHERE ProductKey='BAN-TRA'")
suite_sql_expect("SELECT d.ModuleID, d.BusinessEntityID, i.LineNumber, i.ProductID, i.Quantity FROM docDocument AS d INNER JOIN docDocumentItem AS i ON i.DocumentID = d.DocumentID WHERE d.ModuleID IN (183,294) AND d.DocumentID > ${LAST} ORDER BY d.DocumentID, i.LineNumber"
                 "\n183\t6\t1\t${CEMENT}\t280(\\.0)?\n183\t7\t1\t${PAINT}\t20(\\.0)?\n294\t[^\t]*\t1\t${BENCH}\t5(\\.0)?\n$"
                 "the orders' parties or lines are not those of the proposals")
