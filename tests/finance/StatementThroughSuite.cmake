# A customer's account statement by date through the program, from the invoices' list: the filter
# dialog answered, the workbook opened from the user's export folder with the customer's block,
# and nothing written to the database.
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()

# Row 2 of the customers in name order is CONSTRUCCIONES DEL NORTE.
suite_exec("customer statement" --module 21 "--set" "frmFilterBusinessEntity.cboTipoReporte=Por fecha"
           "--set" "frmFilterBusinessEntity.lstBusinessEntities[2].Checked=1"
           --press frmFilterBusinessEntity.cmdOK ExportEstadoDeCuentaCliente)
suite_expect("${out}${err}"
             "^\\[frmFilterBusinessEntity\\] opened\n\\[frmFilterBusinessEntity\\] closed: pressed cmdOK\n\\[open\\] [^\n]*/Excel/[^\n]*\\.xlsx\n$"
             "the dialog, then the workbook opened, and no message were expected")
if(NOT "${out}${err}" MATCHES "\\[open\\] ([^\n]*\\.xlsx)")
  message(FATAL_ERROR "no workbook was opened")
endif()
set(book "${CMAKE_MATCH_1}")

file(REMOVE_RECURSE "${WORK}/book")
file(ARCHIVE_EXTRACT INPUT "${book}" DESTINATION "${WORK}/book")
file(READ "${WORK}/book/xl/worksheets/sheet1.xml" sheet)
foreach(text "<t>CONSTRUCCIONES DEL NORTE</t>" "<t>Saldo Inicial:</t>" "<t>Facturas</t>" "<t>F</t>" "<v>7134</v>"
             "<t>Cobro</t>" "<v>3000</v>" "<t>Notas de crédito</t>" "<t>NC</t>" "Total General: "
             "<mergeCell ref=\"A1:P1\"/>")
  string(FIND "${sheet}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the workbook does not hold ${text}")
  endif()
endforeach()
foreach(other "María José de la Garza Ruiz" "PUBLICO EN GENERAL")
  string(FIND "${sheet}" "${other}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the workbook holds the unchecked customer ${other}")
  endif()
endforeach()
file(REMOVE "${book}")

# The statement writes nothing: the invoice keeps its stored payment status.
suite_sql_expect("SELECT StatusPaidID FROM docDocument WHERE DocumentID=6" "\n2\n$" "the statement changed a document")
