# The invoices the program makes, stamped on the demo as shipped against suite-test-provider, the
# clerk answering only the questions a clerk must (the agenda's "¿Está seguro…?" and the
# globalization's offer "¿Desea timbrar la factura?"), no other question asked: the agenda's
# instalment invoice of R 2 (its three text lines), the payment calendar's instalment invoice of
# R 2 (on a second demo database: a sale is invoiced once across its chain), the grouped and the
# per-note globalized invoices of new notes. For each: stamped; the CFDi's SubTotal, Descuento,
# taxes and Total are docDocument's; one concept per line that charges something (the text lines
# absent); each line without a product an activity 01010101/ACT of quantity 1; the use of the CFDi
# the notes' own (G03), the method PPD with form 99 (each owes its total at issue). The per-note
# invoice's original string is the hand-written one and openssl verifies the file's seal over it.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../../support/SuiteSteps.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/SealSteps.cmake")

# Fails unless `output` asked exactly the questions of ARGN (each a regular expression), in order.
function(expect_questions output what)
  string(REGEX MATCHALL "¿[^?\n]*\\?" asked "${output}")
  list(LENGTH asked count)
  list(LENGTH ARGN expected)
  if(NOT count EQUAL expected)
    message(FATAL_ERROR "${what}: asked ${asked}, not ${ARGN}")
  endif()
  if(count GREATER 0)
    foreach(i RANGE 1 ${count})
      math(EXPR at "${i} - 1")
      list(GET asked ${at} question)
      list(GET ARGN ${at} pattern)
      if(NOT question MATCHES "${pattern}")
        message(FATAL_ERROR "${what}: asked \"${question}\", not \"${pattern}\"")
      endif()
    endforeach()
  endif()
endfunction()

# Sets `var` to the amount attribute `name` of the voucher's cfdi:Comprobante (0 when absent).
function(voucher_amount var xml name)
  set(value 0)
  if(xml MATCHES "<cfdi:Comprobante [^>]* ${name}=\"([0-9.]+)\"")
    set(value "${CMAKE_MATCH_1}")
  endif()
  set(${var} "${value}" PARENT_SCOPE)
endfunction()

# Invoice `id` stamped, its CFDi as this road's header says; sets `xml` in the caller.
function(expect_generated_cfdi name id)
  suite_sql_value(status "SELECT CFDStatusID & '|' & CFDStatusError FROM docDocumentCFD WHERE DocumentID=${id}")
  if(NOT status STREQUAL "3|")
    message(FATAL_ERROR "${name}: the invoice is not stamped: ${status}")
  endif()
  suite_sql_value(file "SELECT CFDFileXML FROM docDocumentCFD WHERE DocumentID=${id}")
  file(READ "${file}" xml)
  suite_expect("${xml}" " FormaPago=\"99\"" "${name}: the CFDi's form of payment is not 99")
  suite_expect("${xml}" " MetodoPago=\"PPD\"" "${name}: the CFDi's method is not PPD")
  suite_expect("${xml}" "<cfdi:Receptor [^>]* UsoCFDI=\"G03\"" "${name}: the CFDi's use is not the notes' G03")
  suite_sql_expect("SELECT ReceptorUsoCFDI, MetodoPago, FormaPago FROM docDocumentCFD WHERE DocumentID=${id}"
                   "\nG03\tPPD\t99\n" "${name}: the invoice's CFDi row does not hold G03, PPD and 99")

  # The CFDi's totals are docDocument's.
  voucher_amount(subTotal "${xml}" SubTotal)
  voucher_amount(discount "${xml}" Descuento)
  voucher_amount(total "${xml}" Total)
  set(transferred 0)
  if(xml MATCHES " TotalImpuestosTrasladados=\"([0-9.]+)\"")
    set(transferred "${CMAKE_MATCH_1}")
  endif()
  suite_sql_expect(
    "SELECT Count(*) FROM docDocument WHERE DocumentID=${id} AND Abs(SubTotal-${subTotal})<0.005 AND Abs(TotalDiscount-${discount})<0.005 AND Abs(TotalTax-${transferred})<0.005 AND Abs(Total-${total})<0.005"
    "\n1\n" "${name}: the CFDi's totals (${subTotal}, ${discount}, ${transferred}, ${total}) are not the document's")

  # One concept per line that charges something; each without a product an activity 01010101.
  string(REGEX MATCHALL "<cfdi:Concepto [^>]*>" concepts "${xml}")
  list(LENGTH concepts conceptCount)
  set(charging "DocumentID=${id} AND DeletedOn Is Null AND NOT ((ProductID Is Null OR ProductID=0) AND Nz(Quantity, 0)=0 AND Nz(UnitPrice, 0)=0)")
  suite_sql_value(lines "SELECT Count(*) FROM docDocumentItem WHERE ${charging}")
  if(NOT conceptCount EQUAL lines)
    message(FATAL_ERROR "${name}: ${conceptCount} concepts for ${lines} lines that charge something")
  endif()
  string(REGEX MATCHALL "<cfdi:Concepto ClaveProdServ=\"01010101\"[^>]* Cantidad=\"1\" ClaveUnidad=\"ACT\"" summaries
         "${xml}")
  list(LENGTH summaries summaryCount)
  suite_sql_value(productless
                  "SELECT Count(*) FROM docDocumentItem WHERE ${charging} AND (ProductID Is Null OR ProductID=0)")
  if(NOT summaryCount EQUAL productless)
    message(FATAL_ERROR "${name}: ${summaryCount} concepts 01010101/ACT for ${productless} lines without a product")
  endif()
  set(xml "${xml}" PARENT_SCOPE)
endfunction()

# Stamps invoice `id` from its window, no question asked.
function(stamp_in_window name id)
  suite_with_provider("${name}: stamped" "${SUITE}" --database "${db}" exec --module 21 --open ${id} TimbrarCFDI)
  expect_questions("${out}" "${name}: stamping")
endfunction()

# A note (module 22) for CONSTRUCCIONES DEL NORTE with the `key` product `quantity` times; sets
# `var` to its DocumentID.
function(new_note var key quantity)
  suite_exec("note of ${key}" --module 22 --new --set "ucGeneral.cboBusinessEntity=CONSTRUCCIONES DEL NORTE"
             --set "ucGeneral.jgdItems[new].ProductKey=${key}" --set "ucGeneral.jgdItems[1].Quantity=${quantity}" Save)
  suite_sql_value(id "SELECT Max(DocumentID) FROM docDocument WHERE ModuleID=22")
  set(${var} "${id}" PARENT_SCOPE)
endfunction()

# ---- The agenda's instalment invoice of R 2.
suite_new_demo_database()
suite_sql_value(sale "SELECT DocumentID FROM docDocument WHERE ModuleID=22 AND FolioPrefix='R' AND Folio='2'")
suite_exec("agenda invoice" --module 22 --ids ${sale} --answer yes CopySalesToInvoicesBasedOnAgenda)
expect_questions("${out}" "agenda invoice" "¿Está seguro de querer generar esa factura\\?")
suite_sql_value(agenda "SELECT Max(DocumentID) FROM docDocument WHERE ModuleID=21 AND SourceDocumentID=${sale}")
suite_sql_expect("SELECT Count(*) FROM docDocumentItem WHERE DocumentID=${agenda} AND ProductID Is Null" "\n3\n"
                 "the agenda invoice does not carry its three text lines")
stamp_in_window("agenda invoice" ${agenda})
expect_generated_cfdi("agenda invoice" ${agenda})
foreach(text "Parcialidad 1 de 3" "Pago límite")
  if(xml MATCHES "${text}")
    message(FATAL_ERROR "agenda invoice: the text line \"${text}\" is in the CFDi")
  endif()
endforeach()

# ---- The grouped globalized invoice of two new notes, stamped from the globalization's offer.
new_note(first MAR-16 3)
new_note(second DES-PH2 4)
suite_with_provider("grouped globalization" "${SUITE}" --database "${db}" exec --module 22 --ids "${first},${second}"
                    --answer yes GlobalizedInvoice)
expect_questions("${out}" "grouped globalization" "¿Desea timbrar la factura\\?")
suite_sql_value(grouped "SELECT DestinationDocumentID FROM docDocument WHERE DocumentID=${first}")
expect_generated_cfdi("grouped globalized invoice" ${grouped})

# ---- The per-note globalized invoice of two new notes.
suite_run("per-note globalization set" --database "${db}" setting DocumentGlobalizationTypeID 1)
new_note(first MAR-16 2)
new_note(second DES-PH2 2)
suite_with_provider("per-note globalization" "${SUITE}" --database "${db}" exec --module 22 --ids "${first},${second}"
                    --answer yes GlobalizedInvoice)
expect_questions("${out}" "per-note globalization" "¿Desea timbrar la factura\\?")
suite_sql_value(perNote "SELECT DestinationDocumentID FROM docDocument WHERE DocumentID=${first}")
expect_generated_cfdi("per-note globalized invoice" ${perNote})

# Its original string by hand: two notes, 2 × 185.00 = 370.00 and 2 × 65.00 = 130.00, each one
# activity under IVA 16 % (59.20 and 20.80), the note's folio its NoIdentificacion.
suite_sql_value(serie "SELECT FolioPrefix FROM docDocument WHERE DocumentID=${perNote}")
suite_sql_value(folio "SELECT Folio FROM docDocument WHERE DocumentID=${perNote}")
suite_sql_value(note1 "SELECT FolioPrefix & Folio FROM docDocument WHERE DocumentID=${first}")
suite_sql_value(note2 "SELECT FolioPrefix & Folio FROM docDocument WHERE DocumentID=${second}")
if(NOT xml MATCHES " Fecha=\"([0-9T:-]+)\"")
  message(FATAL_ERROR "per-note globalized invoice: the stamped file has no Fecha")
endif()
set(fecha "${CMAKE_MATCH_1}")
if(NOT xml MATCHES " NoCertificado=\"([0-9]+)\"")
  message(FATAL_ERROR "per-note globalized invoice: the stamped file has no NoCertificado")
endif()
set(certificateNumber "${CMAKE_MATCH_1}")
string(CONCAT expected "||3.3|${serie}|${folio}|${fecha}|99|${certificateNumber}|500.00|MXN|580.00|I|PPD|44100"
       "|AAA010101AAA|FERRETERIA LA DEMOSTRACION|601|CNO081215AB1|CONSTRUCCIONES DEL NORTE|G03"
       "|01010101|${note1}|1|ACT|Nota ${note1}|370.00|370.00|370.00|002|Tasa|0.160000|59.20"
       "|01010101|${note2}|1|ACT|Nota ${note2}|130.00|130.00|130.00|002|Tasa|0.160000|20.80"
       "|002|Tasa|0.160000|80.00|80.00||")
suite_sql_value(stored "SELECT CFDCadenaOriginal FROM docDocumentCFD WHERE DocumentID=${perNote}")
if(NOT stored STREQUAL expected)
  message(FATAL_ERROR "per-note globalized invoice: the stored original string is not the hand-written one:\n${stored}\n${expected}")
endif()
expect_seal_over("${xml}" "${expected}" "per-note globalized invoice")

# ---- The payment calendar's instalment invoices of R 2, on a new demo database; the first stamped.
suite_new_demo_database()
suite_exec("payment calendar" --module 22 --ids ${sale} InvoicePaymentCalendar)
expect_questions("${out}" "payment calendar")
suite_sql_value(calendar "SELECT PaidWithDocumentID FROM docDocumentPaymentAgenda WHERE DocumentID=${sale} AND PartialityNumber=1")
stamp_in_window("calendar invoice" ${calendar})
expect_generated_cfdi("calendar invoice" ${calendar})
