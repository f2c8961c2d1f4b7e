# On a new demo database, a copy of invoice F 1 (document 6) stamped and the cancelled counter sale
# F 3 (document 9) are opened in the invoices' window and a user tries to change their lines:
# a quantity typed in the grid and a product key typed on the new-row line. The grid refuses
# the value ("Control de solo lectura", exit 2) and the documents keep their lines and totals.
# A plain Save of the cancelled sale says that nothing was saved and exits 1.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

# Runs the program expecting exit code 2 and the read-only refusal.
function(expect_read_only what)
  execute_process(COMMAND "${SUITE}" ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message(STATUS "${what} printed (${rc}):\n${out}${err}")
  if(NOT rc EQUAL 2)
    message(FATAL_ERROR "${what}: exit code ${rc}, expected 2")
  endif()
  suite_expect("${out}${err}" "Control de solo lectura" "${what}: the grid did not refuse as read-only")
endfunction()

function(expect_lines document lines total)
  suite_run("sql lines of ${document}" --database "${db}" sql
            "SELECT d.Total, (SELECT Count(*) FROM docDocumentItem i WHERE i.DocumentID = d.DocumentID AND i.DeletedOn Is Null), (SELECT Sum(Quantity) FROM docDocumentItem i WHERE i.DocumentID = d.DocumentID AND i.DeletedOn Is Null) FROM docDocument d WHERE d.DocumentID = ${document}")
  suite_expect("${out}" "\n${total}\t${lines}\t" "document ${document} changed its total or lines")
endfunction()

# Neither a quantity nor a key on the new-row line goes into the locked invoice's grid.
function(expect_no_line_edit document)
  expect_read_only("quantity on invoice ${document}" --database "${db}" exec --module 21 --open ${document}
                   --set "ucGeneral.jgdItems[1].Quantity=30" Save)
  expect_read_only("new-row key on invoice ${document}" --database "${db}" exec --module 21 --open ${document}
                   --set "ucGeneral.jgdItems[new].ProductKey=CEM-50" Save)
endfunction()

suite_new_demo_database()
# A copy of invoice F 1 made today, stamped as a user stamps it (the SAT stamps no voucher older
# than 72 hours, and the database refuses a bare stamped status).
suite_exec("copy of invoice 6" --module 21 --open 6 CopyToNewItem Save)
suite_sql_value(stamped "SELECT MAX(DocumentID) FROM docDocument WHERE ModuleID=21")
suite_with_provider("stamp the copy" "${SUITE}" --database "${db}" exec --module 21 --open ${stamped} TimbrarCFDI)
suite_sql_expect("SELECT CFDStatusID FROM docDocumentCFD WHERE DocumentID=${stamped}" "\n3\n$"
                 "the copy of invoice 6 was not stamped")
expect_lines(${stamped} 2 "7134(\\.0+)?")
suite_run("sql quantities before" --database "${db}" sql "SELECT Sum(Quantity) FROM docDocumentItem WHERE DocumentID = ${stamped}")
set(quantities "${out}")

expect_no_line_edit(${stamped})
expect_lines(${stamped} 2 "7134(\\.0+)?")
suite_run("sql quantities after" --database "${db}" sql "SELECT Sum(Quantity) FROM docDocumentItem WHERE DocumentID = ${stamped}")
if(NOT out STREQUAL quantities)
  message(FATAL_ERROR "the quantities of the stamped invoice changed:\n${quantities}\n${out}")
endif()

suite_run("sql cancelled 9 before" --database "${db}" sql "SELECT Total FROM docDocument WHERE DocumentID = 9")
set(total9 "${out}")
expect_no_line_edit(9)
expect_lines(9 1 "266\\.8")
# The save failed: the run ends in failure (exit 1).
execute_process(COMMAND "${SUITE}" --database "${db}" exec --module 21 --open 9 Save
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "save cancelled invoice 9 printed (${rc}):\n${out}${err}")
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "save cancelled invoice 9: exit code ${rc}, expected 1")
endif()
suite_expect("${out}" "Guardar: El documento está cancelado: no se guardó ningún cambio"
             "the save of the cancelled invoice did not tell the user")
