# On a new demo database, whose production orders show "Crear Salida de Insumos", the production order OP 1 (two workbenches BAN-TRA) is opened and
# its supplies exit made from the ribbon: a document of the supplies module 400 for the order's
# depot, with the raw materials of two workbenches, saved without touching stock.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_sql_value(R "SELECT DocumentID FROM docDocument WHERE ModuleID=294 AND FolioPrefix='OP' AND Folio='1' AND DeletedOn IS NULL")

suite_exec("exec CreateOutSupplies" --module 294 --open ${R} --answer yes CreateOutSupplies)
suite_expect("${out}${err}" "¿Está seguro de crear la salida de insumos\\?" "the exit was not asked for")

suite_sql_value(SCREWS "SELECT ProductID FROM orgProduct WHERE ProductKey='TOR-112'")
suite_sql_value(DRIVER "SELECT ProductID FROM orgProduct WHERE ProductKey='DES-PH2'")
suite_sql_value(EXIT "SELECT DocumentID FROM docDocument WHERE SourceDocumentID=${R} AND ModuleID=400")
suite_sql_expect("SELECT DocumentTypeID, DocRecipientID, DepotID FROM docDocument WHERE DocumentID=${EXIT}" "\n24\t3\t1\n"
                 "the exit is not a supplies exit of the order's depot")
suite_sql_expect("SELECT ProductID, Quantity FROM docDocumentItem WHERE DocumentID=${EXIT} ORDER BY LineNumber"
                 "\n${SCREWS}\t2(\\.0)?\n${DRIVER}\t2(\\.0)?\n${SCREWS}\t2(\\.0)?\n$"
                 "the exit does not hold the raw materials of two workbenches")
suite_sql_expect("SELECT COUNT(*) FROM orgProductKardex WHERE DocumentID=${EXIT}" "\n0\n" "the exit touched stock")

# Everything has left: a second exit is not made, and the user is told why.
suite_exec("exec CreateOutSupplies again" --module 294 --open ${R} CreateOutSupplies)
suite_expect("${out}" "Salida de insumos: Todos los insumos fueron tomados del almacén\\. Ya no hay insumos por deplazar"
             "a second exit after a complete one was not refused")
suite_sql_expect("SELECT COUNT(*) FROM docDocument WHERE SourceDocumentID=${R} AND ModuleID=400" "\n1\n"
                 "a second exit was stored")
