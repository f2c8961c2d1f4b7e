# On a new demo database, checks the SAT status of the register's two received rows from the
# register's list through `suite exec`, the stamping provider's status service standing in on this
# machine: the first is found cancelled and marked, the second stays current; a second check asks
# only the second. Without the provider's address the queries cannot be made: each is told, the
# user goes on, and nothing is marked.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()

# No provider set up: both queries fail, answered "go on"; the rows are listed as not checked.
suite_exec("exec ValidateXML without provider" --module 60 --answer yes yes
           --print frmCFDiSATXMLStatus.lstResults[2] --press frmCFDiSATXMLStatus.cmdClose ValidateXML)
suite_expect("${out}" "Validación de XML con el SAT: No está configurada la dirección del proveedor de timbrado"
             "the missing address was not told")
suite_expect("${out}" "Validación de XML con el SAT: 2 comprobantes con problema\n"
             "the rows not checked were not counted")
suite_expect("${out}" "lstResults\\[2\\]=7B1E4A20-5C3D-4E6F-8A90-1B2C3D4E5F22 \\(ACEROS Y TORNILLOS DE MEXICO\\): No se pudo consultar"
             "the second row was not listed as not checked")
suite_expect("${out}" "\\[frmCFDiSATXMLStatus\\] closed: pressed cmdClose" "the window was not closed with its button")
suite_sql_expect("SELECT DocSATID, Status FROM docDocumentCFDiSAT ORDER BY DocSATID" "^[^\n]*\n1\tVigente\n2\tVigente\n"
                 "a row changed although nothing was checked")

# The provider answers: row 1 cancelled, row 2 current; then a second check.
find_program(PYTHON3 python3 REQUIRED)
execute_process(
  COMMAND "${PYTHON3}" "${CMAKE_CURRENT_LIST_DIR}/sat_status_service.py" "result=cancelled\\n" "result=valid\\n" --
          "${SUITE}" --database "${db}" setting CFDI_PAC_URL "{url}" --
          "${SUITE}" --database "${db}" exec --module 60 --print frmCFDiSATXMLStatus.lstResults[1]
          --press frmCFDiSATXMLStatus.cmdClose ValidateXML --
          "${SUITE}" --database "${db}" exec --module 60 --print frmCFDiSATXMLStatus.lstResults[1]
          --press frmCFDiSATXMLStatus.cmdClose ValidateXML
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "checks with the provider printed:\n${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the checks with the provider failed (${rc})")
endif()
suite_expect("${out}"
             "lstResults\\[1\\]=7B1E4A20-5C3D-4E6F-8A90-1B2C3D4E5F21 \\(ACEROS Y TORNILLOS DE MEXICO\\): CANCELADO \n"
             "the cancelled row was not listed")
suite_expect("${out}" "lstResults\\[1\\]=Todos los comprobantes están validados\n"
             "the second check did not find everything current")
string(REGEX MATCHALL "request: [^\n]*" requests "${out}")
list(LENGTH requests count)
if(NOT count EQUAL 3 OR NOT requests MATCHES "5F21.*5F22.*5F22")
  message(FATAL_ERROR "expected rows 1 and 2 asked, then row 2 alone:\n${requests}")
endif()
suite_expect("${out}" "request: action=status&expression=%3Fre%3DATM950301PQ5%26amp%3Brr%3DAAA010101AAA%26amp%3Btt%3D0000004408.000000%26amp%3Bid%3D7B1E4A20-5C3D-4E6F-8A90-1B2C3D4E5F21"
             "the first row's expression was not the one printed on its CFDi")
suite_sql_expect("SELECT DocSATID, Status FROM docDocumentCFDiSAT ORDER BY DocSATID" "^[^\n]*\n1\tCancelado\n2\tVigente\n"
                 "row 1 was not marked cancelled, or row 2 changed")
