# On a new demo database, as an administrator sets stamping up: the demo has no provider address,
# so stamping invoice F 2 says how to set it; `suite setting` sets it to suite-test-provider on
# this machine (the provider to try stamping against), the invoice is stamped and its register
# row printed from the register's list.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../../support/SuiteSteps.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/StampSteps.cmake")

suite_new_demo_database()
get_filename_component(bin "${SUITE}" DIRECTORY)

suite_run("settings" --database "${db}" setting)
suite_expect("${out}" "\nCFDI_PAC_URL = \t" "the demo was expected without a provider address")
suite_expect("${out}" "\nCSDCerFile = /[^\n]+\\.cer\t" "the demo's CSD certificate is not recorded")

# Refused before anything is sent: a failure told, exit 1.
suite_exec_refused("stamp without provider" --module 21 --open 7 TimbrarCFDI)
suite_expect("${out}${err}" "Un administrador la fija con: suite --database BASE setting CFDI_PAC_URL "
             "the missing provider was not told with the command that sets it")

execute_process(COMMAND "${bin}/suite-test-provider" "${WORK}/sat" --
                "${SUITE}" --database "${db}" setting CFDI_PAC_URL {url} --
                "${SUITE}" --database "${db}" setting CFDI_PAC_URL --
                "${SUITE}" --database "${db}" exec --module 21 --open 7 TimbrarCFDI
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
message(STATUS "stamping printed:\n${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "stamping against suite-test-provider failed (${rc})")
endif()
suite_expect("${out}" "CFDI_PAC_URL = http://127\\.0\\.0\\.1:[0-9]+/pac\n" "the address was not set")
suite_expect("${out}" "request: stamp\n" "the provider was not asked to stamp")
suite_sql_expect("SELECT CFDStatusID FROM docDocumentCFD WHERE DocumentID=7" "\n3\n" "invoice F 2 is not stamped")

# The register lists the stamped invoice as issued to its customer and prints it from its list.
suite_sql_value(uuid "SELECT CFDIFolioFiscal FROM docDocumentCFD WHERE DocumentID=7")
suite_sql_value(row "SELECT DocSATID FROM docDocumentCFDiSAT WHERE UUID='${uuid}'")
suite_exec("print from the register" --module 60 --ids ${row} RepresentacionGraficaXML)
suite_expect_printed_page("${out}" "the register row's page" "Folio fiscal \\(UUID\\): ${uuid}" "Folio: F 2<"
                          "Importe con letra")
