# On a new demo database, shows the stamping error of invoice 6 from the invoices' list through
# `suite exec`: "NO HAY ERROR" while it has none, then the error the stamping wrote.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_run("exec ShowCFDErrors before" --database "${db}" exec --module 21 --ids 6 --print frmCFDError.Label1
          --press frmCFDError.cmdOk ShowCFDErrors)
suite_expect("${out}" "frmCFDError\\.Label1=NO HAY ERROR\n" "the window did not say there is no error")
suite_expect("${out}" "\\[frmCFDError\\] closed: pressed cmdOk" "the window was not closed with its button")

suite_run("sql" --database "${db}" sql
          "UPDATE docDocumentCFD SET CFDStatusID = -1, CFDStatusError = 'RFC del receptor no válido' WHERE DocumentID = 6")
suite_run("exec ShowCFDErrors after" --database "${db}" exec --module 21 --ids 6 --print frmCFDError.Label1
          --press frmCFDError.cmdOk ShowCFDErrors)
suite_expect("${out}" "frmCFDError\\.Label1=RFC del receptor no válido\n" "the stamping error was not shown")
