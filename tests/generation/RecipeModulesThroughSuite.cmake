# The recipe modules through the program: a new database without the demo lists the contract,
# recipe and contract-sale modules; the demo carries the supply contract CS 1 of its project and
# no recipe yet; and a quotation's "Copiar a venta", left to find its module as the demo ships it,
# still goes to the orders (158) without asking.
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

# The demo's quotations name no module for "Copiar a venta": a new quotation's sale goes to the
# only order module of the customers (158), the recipe modules notwithstanding, without asking.
suite_sql_expect("SELECT COUNT(*) FROM engModuleParameter WHERE ModuleID=20 AND ParameterKey='CopyToSaleModuleID' AND Nz(Value, '0') NOT IN ('', '0')"
                 "\n0\n$" "the demo's quotations name the sale's module")
suite_exec("new quotation" --module 20 --new --set "ucGeneral.cboBusinessEntity=Construcciones del Norte"
           --set "ucGeneral.jgdItems[new].ProductKey=CEM-50" Save)
suite_sql_value(quote "SELECT Max(DocumentID) FROM docDocument WHERE ModuleID=20")
suite_exec("quotation to sale" --module 20 --open ${quote} --answer yes CopyToSale)
if(out MATCHES "frmModules")
  message(FATAL_ERROR "the sale's module was asked:\n${out}")
endif()
suite_sql_expect("SELECT ModuleID, COUNT(*) FROM docDocument WHERE SourceDocumentID=${quote} GROUP BY ModuleID"
                 "\n158\t1\n$" "the quotation's sale is not an order of module 158")
