# On a new demo database, imports the SAT portal's listing the demo writes beside it
# (demo-CFDi/ListadoSAT.pdf) from the register's list through `suite exec`: the registered invoice
# becomes "Cancelado", its payment stays "Vigente", and the two UUIDs the register lacked are added
# without a file.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
if(NOT EXISTS "${WORK}/demo-CFDi/ListadoSAT.pdf")
  message(FATAL_ERROR "the demo wrote no demo-CFDi/ListadoSAT.pdf")
endif()
suite_exec("import listing" --module 60 --file "${WORK}/demo-CFDi/ListadoSAT.pdf" ImportPDFSAT)
suite_expect("${out}" "Importación PDF del SAT: PDF Importado con éxito\\.\r?\n2 nuevos documentos\\.\r?\n2 documentos importados anteriormente\\."
             "the listing's summary was expected")
suite_sql_expect("SELECT DocSATID, Status, XMLFileName FROM docDocumentCFDiSAT ORDER BY DocSATID"
                 "\n1\tCancelado\tATM-F-2050\\.xml\n2\tVigente\tATM-P-2050\\.xml\n3\tVigente\t(\\\\N)?\n4\tVigente\t(\\\\N)?\n$"
                 "row 1 cancelled, row 2 valid and rows 3 and 4 new without a file were expected")
# The same listing again adds nothing: all four are registered now.
suite_exec("import again" --module 60 --file "${WORK}/demo-CFDi/ListadoSAT.pdf" ImportPDFSAT)
suite_expect("${out}" "PDF Importado con éxito\\.\r?\n4 documentos importados anteriormente\\."
             "the second run was expected to find the four rows registered")
