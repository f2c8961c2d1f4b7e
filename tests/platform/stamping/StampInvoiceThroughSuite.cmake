# On a new demo database (which ships a CSD of test), invoice F 2 is stamped from its window
# through `suite exec` against the stand-in provider on this machine: the stored XML file exists,
# xmllint reads it, openssl verifies its seal over its original string with the certificate inside
# it, that string is the one in docDocumentCFD, its concepts and totals are the document's; the
# register lists it as issued and its printed page shows the stamp and the SAT keys.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../../support/SuiteSteps.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/SealSteps.cmake")

suite_new_demo_database()
get_filename_component(bin "${SUITE}" DIRECTORY)
set(pac "${bin}/stand_in_pac")

# The demo's CSD: its password file readable by its owner alone.
suite_sql_value(passwordFile "SELECT CSDPasswordFile FROM orgBusinessEntityCFD WHERE BusinessEntityID=1")
execute_process(COMMAND stat -c %a "${passwordFile}" OUTPUT_VARIABLE mode OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT mode STREQUAL "600")
  message(FATAL_ERROR "the demo's CSD password file is not private (${mode}): ${passwordFile}")
endif()

# F 2 as the demo ships it: dated within the last 72 hours and inside its CSD's validity, it is
# stamped without touching its date.
execute_process(
  COMMAND "${pac}" "${WORK}/sat" --
          "${SUITE}" --database "${db}" setting CFDI_PAC_URL "{url}" --
          "${SUITE}" --database "${db}" exec --module 21 --open 7 TimbrarCFDI
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
message(STATUS "stamping printed:\n${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "stamping through the program failed (${rc})")
endif()
suite_expect("${out}" "request: stamp\n" "the provider was not asked to stamp")
if("${out}${err}" MATCHES "Error al momento de timbrar")
  message(FATAL_ERROR "the stamp was refused")
endif()

suite_sql_value(status "SELECT CFDStatusID & '|' & CFDIFolioFiscal FROM docDocumentCFD WHERE DocumentID=7")
if(NOT status MATCHES "^3\\|([0-9A-F-]+)$")
  message(FATAL_ERROR "invoice F 2 is not stamped: ${status}")
endif()
set(uuid "${CMAKE_MATCH_1}")
suite_sql_value(file "SELECT CFDFileXML FROM docDocumentCFD WHERE DocumentID=7")
if(NOT EXISTS "${file}" OR NOT file MATCHES "/${uuid}\\.xml$")
  message(FATAL_ERROR "the stamped file is not stored under its UUID: ${file}")
endif()
execute_process(COMMAND xmllint --noout --nonet "${file}" RESULT_VARIABLE rc ERROR_VARIABLE lint)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "xmllint does not read the stamped file:\n${lint}")
endif()

# The seal, checked by openssl with the certificate the file carries, over its original string.
file(READ "${file}" xml)
execute_process(COMMAND "${pac}" --original "${file}" OUTPUT_VARIABLE original RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR original STREQUAL "")
  message(FATAL_ERROR "no original string for the stamped file")
endif()
suite_sql_value(stored "SELECT CFDCadenaOriginal FROM docDocumentCFD WHERE DocumentID=7")
if(NOT stored STREQUAL original)
  message(FATAL_ERROR "the stored original string is not the file's:\n${stored}\n${original}")
endif()
expect_seal_over("${xml}" "${original}" "invoice F 2")

# Concepts, taxes and totals are the document's rows.
string(REGEX MATCHALL "<cfdi:Concepto " concepts "${xml}")
list(LENGTH concepts conceptCount)
suite_sql_value(lines "SELECT Count(*) FROM docDocumentItem WHERE DocumentID=7 AND DeletedOn Is Null")
if(NOT conceptCount EQUAL lines)
  message(FATAL_ERROR "${conceptCount} concepts for ${lines} lines")
endif()
string(REGEX MATCH " SubTotal=\"([0-9.]+)\"" _ "${xml}")
set(subTotal "${CMAKE_MATCH_1}")
string(REGEX MATCH " Total=\"([0-9.]+)\"" _ "${xml}")
set(total "${CMAKE_MATCH_1}")
string(REGEX MATCH " TotalImpuestosTrasladados=\"([0-9.]+)\"" _ "${xml}")
set(tax "${CMAKE_MATCH_1}")
suite_sql_expect("SELECT Count(*) FROM docDocument WHERE DocumentID=7 AND Abs(SubTotal-${subTotal})<0.005 AND Abs(Total-${total})<0.005 AND Abs(TotalTax-${tax})<0.005"
                 "\n1\n" "the voucher's amounts (${subTotal}, ${tax}, ${total}) are not the document's")

# The register lists it as issued; the printed page shows the stamp and the SAT's keys.
suite_sql_expect("SELECT TipoEmisionID, DocumentID FROM docDocumentCFDiSAT WHERE UUID='${uuid}'" "\n1\t7\n"
                 "the register does not list the stamped invoice as issued")
suite_exec("print" --module 21 --ids 7 RepresentacionGraficaDocumento)
suite_expect_printed_page("${out}" "the printed page" "Folio fiscal \\(UUID\\): ${uuid}"
                          "class=\"qr\"[^<]*<img [^>]*src=\"data:image/[a-z]+;base64,[A-Za-z0-9+/]"
                          "Fecha de certificación: 20[0-9][0-9]-" "Sello digital del SAT" "Régimen fiscal: 601"
                          "Lugar de expedición: 44100" "MXN" "27111602" "H87" "Certificado del SAT: 20001000000300022323")
