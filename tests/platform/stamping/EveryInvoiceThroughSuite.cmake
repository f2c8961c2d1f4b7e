# Everyday invoices stamped on the demo as shipped, each on a new demo database: invoice F 2 is
# edited in its window as a clerk would (no date touched, no SQL) and stamped through `suite exec …
# TimbrarCFDI` against the stand-in provider. The document rounds each tax once over its lines; the
# CFDi carries the document's own totals, each concept's amounts placed within the SAT's limits.
# Every figure below is worked by hand from those limits: a concept tax's Importe lies between
# (Base − 0.005) × TasaOCuota truncated to cents and (Base + 0.005) × TasaOCuota rounded up. For each
# case: the stored original string is the hand-written one (its Fecha and certificate number read
# from the file), openssl verifies the file's seal over it, the CFDi's SubTotal, Descuento, taxes
# and Total are docDocument's, and each concept tax lies within its hand-worked limits.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../../support/SuiteSteps.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/SealSteps.cmake")

get_filename_component(bin "${SUITE}" DIRECTORY)
set(pac "${bin}/stand_in_pac")

# An amount written with two decimals ("1.49") in cents (149).
function(cents var amount)
  if(NOT amount MATCHES "^([0-9]+)\\.([0-9][0-9])$")
    message(FATAL_ERROR "not an amount of two decimals: ${amount}")
  endif()
  math(EXPR value "${CMAKE_MATCH_1} * 100 + 1${CMAKE_MATCH_2} - 100")
  set(${var} "${value}" PARENT_SCOPE)
endfunction()

# One invoice: `name`, the edits of F 2's window (a list), the concepts' part of the original
# string, the voucher's taxes and complement part, SubTotal|Descuento|Total as the header writes
# them, and the limits of each concept tax in document order ("low-high" in cents, ";"-joined).
function(invoice_case name edits concepts taxes header limits)
  message(STATUS "---- ${name}")
  suite_new_demo_database()
  suite_exec("${name}: edited in its window" --module 21 --open 7 ${edits} Save)
  execute_process(
    COMMAND "${pac}" "${WORK}/sat" --
            "${SUITE}" --database "${db}" setting CFDI_PAC_URL "{url}" --
            "${SUITE}" --database "${db}" exec --module 21 --open 7 TimbrarCFDI
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
  message(STATUS "stamping printed:\n${out}${err}")
  suite_sql_value(status "SELECT CFDStatusID & '|' & CFDStatusError FROM docDocumentCFD WHERE DocumentID=7")
  if(NOT status STREQUAL "3|")
    message(FATAL_ERROR "${name}: the invoice is not stamped: ${status}")
  endif()
  suite_sql_value(file "SELECT CFDFileXML FROM docDocumentCFD WHERE DocumentID=7")
  file(READ "${file}" xml)
  if(NOT xml MATCHES " Fecha=\"([0-9T:-]+)\"")
    message(FATAL_ERROR "${name}: the stamped file has no Fecha")
  endif()
  set(fecha "${CMAKE_MATCH_1}")
  if(NOT xml MATCHES " NoCertificado=\"([0-9]+)\"")
    message(FATAL_ERROR "${name}: the stamped file has no NoCertificado")
  endif()
  set(certificateNumber "${CMAKE_MATCH_1}")
  if(NOT header MATCHES "^([0-9.]+)\\|([0-9.]*)\\|([0-9.]+)$")
    message(FATAL_ERROR "${name}: the case's header is not SubTotal|Descuento|Total: ${header}")
  endif()
  set(subTotal "${CMAKE_MATCH_1}")
  set(discount "${CMAKE_MATCH_2}")
  set(total "${CMAKE_MATCH_3}")
  set(discountPart "")
  if(NOT discount STREQUAL "")
    set(discountPart "|${discount}")
  endif()
  string(CONCAT expected "||3.3|F|2|${fecha}|01|${certificateNumber}|Contado|${subTotal}${discountPart}|MXN|${total}"
         "|I|PUE|44100|AAA010101AAA|FERRETERIA LA DEMOSTRACION|601|XAXX010101000|PUBLICO EN GENERAL|P01"
         "${concepts}${taxes}||")
  suite_sql_value(stored "SELECT CFDCadenaOriginal FROM docDocumentCFD WHERE DocumentID=7")
  if(NOT stored STREQUAL expected)
    message(FATAL_ERROR "${name}: the stored original string is not the hand-written one:\n${stored}\n${expected}")
  endif()
  expect_seal_over("${xml}" "${expected}" "${name}")

  # The CFDi's totals are docDocument's (local taxes are among the document's taxes).
  set(transferred 0)
  set(local 0)
  set(cfdiDiscount 0)
  if(xml MATCHES " TotalImpuestosTrasladados=\"([0-9.]+)\"")
    set(transferred "${CMAKE_MATCH_1}")
  endif()
  if(xml MATCHES " TotaldeTraslados=\"([0-9.]+)\"")
    set(local "${CMAKE_MATCH_1}")
  endif()
  if(xml MATCHES "<cfdi:Comprobante [^>]* Descuento=\"([0-9.]+)\"")
    set(cfdiDiscount "${CMAKE_MATCH_1}")
  endif()
  suite_sql_expect(
    "SELECT Count(*) FROM docDocument WHERE DocumentID=7 AND Abs(Round(SubTotal, 2)-${subTotal})<0.005 AND Abs(Round(TotalDiscount, 2)-${cfdiDiscount})<0.005 AND Abs(TotalTax-${transferred}-${local})<0.005 AND Abs(Total-${total})<0.005"
    "\n1\n" "${name}: the CFDi's totals (${subTotal}, ${cfdiDiscount}, ${transferred} + ${local}, ${total}) are not the document's")

  # Each concept tax (a Traslado with its Base) within its hand-worked limits.
  string(REGEX MATCHALL "<cfdi:Traslado Base=\"[0-9.]+\" [^>]*Importe=\"[0-9.]+\"" found "${xml}")
  list(LENGTH found count)
  list(LENGTH limits expectedCount)
  if(NOT count EQUAL expectedCount)
    message(FATAL_ERROR "${name}: ${count} concept taxes, not ${expectedCount}")
  endif()
  foreach(i RANGE 1 ${count})
    math(EXPR at "${i} - 1")
    list(GET found ${at} tax)
    list(GET limits ${at} limit)
    string(REGEX MATCH "Importe=\"([0-9.]+)\"" ignored "${tax}")
    cents(amount "${CMAKE_MATCH_1}")
    string(REPLACE "-" ";" bounds "${limit}")
    list(GET bounds 0 low)
    list(GET bounds 1 high)
    if(amount LESS low OR amount GREATER high)
      message(FATAL_ERROR "${name}: concept tax ${i} (${tax}) is outside ${limit}")
    endif()
  endforeach()
endfunction()

set(ten_oh_three
    "--set;ucGeneral.jgdItems[1].Quantity=1;--set;ucGeneral.jgdItems[1].UnitPrice=10.03"
    "--set;ucGeneral.jgdItems[2].Quantity=1;--set;ucGeneral.jgdItems[2].UnitPrice=10.03"
    "--set;ucGeneral.jgdItems[3].Quantity=1;--set;ucGeneral.jgdItems[3].UnitPrice=10.03")
set(lines "|27111602|MAR-16|1|H87|PZA|Martillo de uña 16 oz|10.03|10.03"
          "|27111701|DES-PH2|1|H87|PZA|Desarmador de cruz PH2|10.03|10.03"
          "|27111602|KIT-BAS|1|KT|PZA|Kit básico: martillo y desarmador|10.03|10.03")
list(GET lines 0 line1)
list(GET lines 1 line2)
list(GET lines 2 line3)

# Three lines of 1 × 10.03 at IVA 16 %: the document's IVA is 30.09 × 0.16 = 4.8144, 4.81. Each
# concept may carry 1.60 (10.025 × 0.16 = 1.604) to 1.61 (10.035 × 0.16 = 1.6056): 1.61 + 1.60 +
# 1.60. Total 30.09 + 4.81 = 34.90.
invoice_case("three lines at 10.03" "${ten_oh_three}"
             "${line1}|10.03|002|Tasa|0.160000|1.61${line2}|10.03|002|Tasa|0.160000|1.60${line3}|10.03|002|Tasa|0.160000|1.60"
             "|002|Tasa|0.160000|4.81|4.81" "30.09||34.90" "160-161;160-161;160-161")

# The same three lines with a global discount of 7 %: each line's share 10.03 × 0.07 = 0.7021, the
# document's discount 3 × 0.7021 = 2.1063, 2.11: 0.71 + 0.70 + 0.70 (the cent on the first of
# equals). Bases 9.32, 9.33, 9.33; the document's IVA 3 × 9.3279 × 0.16 = 4.4774, 4.48. Each IVA
# between 1.49 and 1.50 (9.315 × 0.16 = 1.4904 to 9.325 × 0.16 = 1.492; 9.325 × 0.16 to 9.335 ×
# 0.16 = 1.4936): the cent to the concept whose exact 1.4928 lies nearest above, the second:
# 1.49 + 1.50 + 1.49. Total 30.09 − 2.11 + 4.48 = 32.46.
set(global_concepts
    "${line1}|0.71|9.32|002|Tasa|0.160000|1.49${line2}|0.70|9.33|002|Tasa|0.160000|1.50${line3}|0.70|9.33|002|Tasa|0.160000|1.49")
invoice_case("a 7 % global discount" "${ten_oh_three};--press;ucGeneral.cmdGlobalDiscountPerc;--input;7"
             "${global_concepts}" "|002|Tasa|0.160000|4.48|4.48" "30.09|2.11|32.46" "149-150;149-150;149-150")

# The 7 % global discount with the lines under IVA 16 % + ISH 3 %: the IVA as above, the ISH 9.32 ×
# 0.03 = 0.2796 and 9.33 × 0.03 = 0.2799, 0.28 each, 0.84 in the implocal complement. Total 30.09
# − 2.11 + 4.48 + 0.84 = 33.30.
set(ish "--set;ucGeneral.jgdItems[1].TaxTypeID=IVA 16% + ISH 3%;--set;ucGeneral.jgdItems[2].TaxTypeID=IVA 16% + ISH 3%"
        "--set;ucGeneral.jgdItems[3].TaxTypeID=IVA 16% + ISH 3%")
invoice_case("a global discount with ISH" "${ten_oh_three};${ish};--press;ucGeneral.cmdGlobalDiscountPerc;--input;7"
             "${global_concepts}" "|002|Tasa|0.160000|4.48|4.48|1.0|0.00|0.84|ISH|3.00|0.84" "30.09|2.11|33.30"
             "149-150;149-150;149-150")

# F 2 as shipped with line 1 (2 × 185.00 = 370.00) under IEPS 8 % and a line discount of 10 %: 37.00
# off, base 333.00, IEPS 26.64 (332.995 × 0.08 = 26.6396 to 333.005 × 0.08 = 26.6404: 26.63 to
# 26.65), IVA over 359.64: 57.5424, 57.54 (57.54 to 57.55). Lines 2 and 3 at IVA 16 %: 31.20 (31.19 to
# 31.21) and 36.80 (36.79 to 36.81). The document's IVA (333.00 + 26.64 + 195.00 + 230.00) × 0.16 =
# 125.5424, 125.54. Total 795.00 − 37.00 + 26.64 + 125.54 = 910.18.
invoice_case("IEPS with a line discount"
             "--set;ucGeneral.jgdItems[1].TaxTypeID=IEPS 8%;--set;ucGeneral.jgdItems[1].DiscountPerc=10"
             "|27111602|MAR-16|2|H87|PZA|Martillo de uña 16 oz|185.00|370.00|37.00|333.00|003|Tasa|0.080000|26.64|359.64|002|Tasa|0.160000|57.54|27111701|DES-PH2|3|H87|PZA|Desarmador de cruz PH2|65.00|195.00|195.00|002|Tasa|0.160000|31.20|27111602|KIT-BAS|1|KT|PZA|Kit básico: martillo y desarmador|230.00|230.00|230.00|002|Tasa|0.160000|36.80"
             "|003|Tasa|0.080000|26.64|002|Tasa|0.160000|125.54|152.18" "795.00|37.00|910.18"
             "2663-2665;5754-5755;3119-3121;3679-3681")
