# The recipe modules through the program: a new database without the demo lists the contract,
# recipe and contract-sale modules; the demo carries the supply contract CS 1 of its project and
# no recipe yet; and a quotation's "Copiar a venta", left to find its module, still goes to the
# orders (158) without asking.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(db "${WORK}/plain.db")
suite_run("new database" --new-database "${db}")
suite_sql_expect("SELECT ModuleID, ModuleName FROM engModule WHERE ModuleID IN (1083,1084,1087,1101) ORDER BY ModuleID"
                 "\n1083\tContratos de suministro\n1084\tRecetas\n1087\tVentas por contrato\n1101\tVentas por contrato a público en general\n$"
                 "the four recipe modules")

suite_new_demo_database()
suite_sql_expect("SELECT p.ProjectName, d.FolioPrefix, d.Folio FROM docDocument d INNER JOIN orgProject p ON p.ProjectID = d.ProjectID WHERE d.ModuleID = 1083"
                 "\nContrato de suministro demo\tCS\t1\n$" "the demo contract")
suite_sql_expect("SELECT i.LineNumber, p.ProductKey FROM docDocumentItem i INNER JOIN docDocument d ON d.DocumentID = i.DocumentID INNER JOIN orgProduct p ON p.ProductID = i.ProductID WHERE d.ModuleID = 1083 ORDER BY i.LineNumber"
                 "\n1\tPIN-19\n2\tCAB-12\n$" "the contract's two lines")
suite_sql_expect("SELECT COUNT(*) FROM pxqReceta" "\n0\n$" "no recipe in the demo")

# Without the quotation's module setting, the only order module of the customers is taken.
suite_run("sql" --database "${db}" sql
          "DELETE FROM engModuleParameter WHERE ModuleID=20 AND ParameterKey='CopyToSaleModuleID'")
# The quotation made order 4 already: the company lets a document be copied more than once.
suite_run("sql" --database "${db}" sql
          "DELETE FROM engModuleParameter WHERE ModuleID=20 AND ParameterKey='AllowCopyToMultipleDocument'")
suite_run("sql" --database "${db}" sql
          "INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, ParameterCaption, Value) VALUES (20, 'Funcionalidad', 'AllowCopyToMultipleDocument', 'Copia de uno a varios', '1')")
suite_exec("quotation to sale" --module 20 --open 3 --answer yes CopyToSale)
if(out MATCHES "frmModules")
  message(FATAL_ERROR "the sale's module was asked:\n${out}")
endif()
# Order 4 of the demo came from the quotation already; the new sale is a second order.
suite_sql_expect("SELECT ModuleID, COUNT(*) FROM docDocument WHERE SourceDocumentID=3 AND ModuleID<>21 GROUP BY ModuleID"
                 "\n158\t2\n$" "the quotation's new sale is not an order of module 158")
