# The demo's tax types stamped as a company would: on a new demo database for each, line 1 of
# invoice F 2 (2 × 185.00 = 370.00; line 2, 3 × 65.00, and line 3, 230.00, stay at IVA 16 %:
# 31.20 and 36.80) is given the tax type in its window's grid and the invoice is saved, dated as
# the demo ships it, then stamped through `suite exec … TimbrarCFDI` against the stand-in provider. The stored
# CFDi's original string is the one worked out here by hand from the SAT's rules (its Fecha and
# certificate number read from the file), openssl verifies the file's seal over that hand-worked
# string, and the CFDi's SubTotal, taxes and Total are the document's.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../../support/SuiteSteps.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/SealSteps.cmake")

get_filename_component(bin "${SUITE}" DIRECTORY)
set(pac "${bin}/stand_in_pac")

# Finds `pattern` in `text` (one group) and sets `var` to it, or fails saying `what`.
function(xml_value var text pattern what)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "the stamped file has no ${what}")
  endif()
  set(${var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# One tax type: its name in the grid's list, line 1's taxes in the original string, the voucher's
# taxes, the local taxes' complement and the Total, all worked by hand.
function(tax_type_case type line1 taxes locals total)
  message(STATUS "---- ${type}")
  suite_new_demo_database()
  suite_exec("line 1 under ${type}" --module 21 --open 7 --set "ucGeneral.jgdItems[1].TaxTypeID=${type}" Save)
  execute_process(
    COMMAND "${pac}" "${WORK}/sat" --
            "${SUITE}" --database "${db}" setting CFDI_PAC_URL "{url}" --
            "${SUITE}" --database "${db}" exec --module 21 --open 7 TimbrarCFDI
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
  message(STATUS "stamping printed:\n${out}${err}")
  if(NOT rc EQUAL 0 OR NOT out MATCHES "request: stamp\n")
    message(FATAL_ERROR "${type}: the invoice was not sent to be stamped (${rc})")
  endif()
  suite_sql_value(status "SELECT CFDStatusID & '|' & CFDStatusError FROM docDocumentCFD WHERE DocumentID=7")
  if(NOT status STREQUAL "3|")
    message(FATAL_ERROR "${type}: the invoice is not stamped: ${status}")
  endif()
  suite_sql_value(file "SELECT CFDFileXML FROM docDocumentCFD WHERE DocumentID=7")
  file(READ "${file}" xml)

  xml_value(fecha "${xml}" " Fecha=\"([0-9T:-]+)\"" "Fecha")
  xml_value(certificateNumber "${xml}" " NoCertificado=\"([0-9]+)\"" "NoCertificado")
  set(expected
      "||3.3|F|2|${fecha}|01|${certificateNumber}|Contado|795.00|MXN|${total}|I|PUE|44100"
      "|AAA010101AAA|FERRETERIA LA DEMOSTRACION|601|XAXX010101000|PUBLICO EN GENERAL|P01"
      "|27111602|MAR-16|2|H87|PZA|Martillo de uña 16 oz|185.00|370.00${line1}"
      "|27111701|DES-PH2|3|H87|PZA|Desarmador de cruz PH2|65.00|195.00|195.00|002|Tasa|0.160000|31.20"
      "|27111602|KIT-BAS|1|KT|PZA|Kit básico: martillo y desarmador|230.00|230.00|230.00|002|Tasa|0.160000|36.80"
      "${taxes}${locals}||")
  string(JOIN "" expected ${expected})
  suite_sql_value(stored "SELECT CFDCadenaOriginal FROM docDocumentCFD WHERE DocumentID=7")
  if(NOT stored STREQUAL expected)
    message(FATAL_ERROR "${type}: the stored original string is not the SAT's:\n${stored}\n${expected}")
  endif()

  # The seal, checked by openssl with the file's certificate over the hand-worked string.
  expect_seal_over("${xml}" "${expected}" "${type}")

  # The CFDi's amounts are the document's (local taxes are among the document's taxes).
  xml_value(subTotal "${xml}" " SubTotal=\"([0-9.]+)\"" "SubTotal")
  xml_value(cfdiTotal "${xml}" " Total=\"([0-9.]+)\"" "Total")
  set(transferred 0)
  set(retained 0)
  set(local 0)
  if(xml MATCHES " TotalImpuestosTrasladados=\"([0-9.]+)\"")
    set(transferred "${CMAKE_MATCH_1}")
  endif()
  if(xml MATCHES " TotalImpuestosRetenidos=\"([0-9.]+)\"")
    set(retained "${CMAKE_MATCH_1}")
  endif()
  if(xml MATCHES " TotaldeTraslados=\"([0-9.]+)\"")
    set(local "${CMAKE_MATCH_1}")
  endif()
  suite_sql_expect(
    "SELECT Count(*) FROM docDocument WHERE DocumentID=7 AND Abs(SubTotal-${subTotal})<0.005 AND Abs(TotalTax-${transferred}-${local})<0.005 AND Abs(TotalRetention-${retained})<0.005 AND Abs(Total-${cfdiTotal})<0.005"
    "\n1\n" "${type}: the CFDi's amounts (${subTotal}, ${transferred} + ${local}, ${retained}, ${cfdiTotal}) are not the document's")
endfunction()

tax_type_case("IVA 16%" "|370.00|002|Tasa|0.160000|59.20" "|002|Tasa|0.160000|127.20|127.20" "" "922.20")
tax_type_case("IVA 0%" "|370.00|002|Tasa|0.000000|0.00" "|002|Tasa|0.000000|0.00|002|Tasa|0.160000|68.00|68.00" ""
              "863.00")
tax_type_case("IVA Exento" "|370.00|002|Exento" "|002|Tasa|0.160000|68.00|68.00" "" "863.00")
# Fees: IVA withheld 370.00 × 0.106667 = 39.46679, ISR withheld 10 %.
tax_type_case("Honorarios" "|370.00|002|Tasa|0.160000|59.20|370.00|002|Tasa|0.106667|39.47|370.00|001|Tasa|0.100000|37.00"
              "|002|39.47|001|37.00|76.47|002|Tasa|0.160000|127.20|127.20" "" "845.73")
# Freight: IVA withheld 4 %.
tax_type_case("Flete" "|370.00|002|Tasa|0.160000|59.20|370.00|002|Tasa|0.040000|14.80"
              "|002|14.80|14.80|002|Tasa|0.160000|127.20|127.20" "" "907.40")
# IEPS 8 %: 29.60; IVA over 370.00 + 29.60 = 399.60: 63.936.
tax_type_case("IEPS 8%" "|370.00|003|Tasa|0.080000|29.60|399.60|002|Tasa|0.160000|63.94"
              "|003|Tasa|0.080000|29.60|002|Tasa|0.160000|131.94|161.54" "" "956.54")
# IEPS 26.5 %: 98.05; IVA over 468.05: 74.888.
tax_type_case("IEPS 26.5%" "|370.00|003|Tasa|0.265000|98.05|468.05|002|Tasa|0.160000|74.89"
              "|003|Tasa|0.265000|98.05|002|Tasa|0.160000|142.89|240.94" "" "1035.94")
# The local ISH 3 %: 11.10, in the implocal complement and the Total.
tax_type_case("IVA 16% + ISH 3%" "|370.00|002|Tasa|0.160000|59.20" "|002|Tasa|0.160000|127.20|127.20"
              "|1.0|0.00|11.10|ISH|3.00|11.10" "933.30")
