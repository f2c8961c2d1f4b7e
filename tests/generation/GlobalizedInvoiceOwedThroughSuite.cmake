# On a new demo database, remisión R 3 (1,740 of CONSTRUCCIONES DEL NORTE) is globalized from the
# host's list into invoice F 5, not stamped. The invoice is stored owing its 1,740, and the
# customer's statement by document, with documents with a balance only, lists it unpaid beside
# invoice F 1 (7,134, 3,000 collected) and credit note NC 1 (545.20): charges 8,874, credits
# 3,545.20, balance 5,328.80.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()

suite_sql_value(sale "SELECT DocumentID FROM docDocument WHERE ModuleID=22 AND FolioPrefix='R' AND Folio='3'")
suite_exec("globalize R 3" --module 22 --ids ${sale} --answer no GlobalizedInvoice)
suite_expect("${out}" "¿Desea timbrar la factura\\?" "the stamping was not offered")
suite_sql_expect("SELECT d.FolioPrefix, d.Folio, d.Total, d.TotalPaid, d.Balance, d.StatusPaidID FROM docDocument AS d INNER JOIN docDocument AS s ON s.DestinationDocumentID = d.DocumentID WHERE s.DocumentID=${sale}"
                 "\nF\t5\t1740\t0\t1740\t3\n$" "the globalized invoice does not owe its total")

# Row 2 of the customers in name order is CONSTRUCCIONES DEL NORTE.
suite_exec("customer statement" --module 21 --set "frmFilterBusinessEntity.cboTipoReporte=Por documento"
           --set "frmFilterBusinessEntity.chkSoloDocConSaldo=1"
           --set "frmFilterBusinessEntity.lstBusinessEntities[2].Checked=1"
           --press frmFilterBusinessEntity.cmdOK ExportEstadoDeCuentaCliente)
if(NOT "${out}${err}" MATCHES "\\[open\\] ([^\n]*\\.xlsx)")
  message(FATAL_ERROR "no workbook was opened:\n${out}${err}")
endif()
set(book "${CMAKE_MATCH_1}")
file(REMOVE_RECURSE "${WORK}/book")
file(ARCHIVE_EXTRACT INPUT "${book}" DESTINATION "${WORK}/book")
file(REMOVE "${book}")
file(READ "${WORK}/book/xl/worksheets/sheet1.xml" sheet)
# The cells' texts and numbers, one blank between each.
string(REGEX REPLACE "<[^>]*>" " " cells "${sheet}")
string(REGEX REPLACE "[ \t\r\n]+" " " cells "${cells}")
suite_expect("${cells}" " Facturas F 5 1740 1740 MXN 1 [0-9]+ Sin Pago 1740 0 1740 MXN "
             "the statement does not list F 5 unpaid with its balance")
suite_expect("${cells}" "Total General: 8874 3545\\.2 5328\\.8 " "the statement's totals leave out what F 5 owes")
