# On a new demo database, against suite-test-provider on this machine: an invoice typed by hand
# for a customer that buys on credit (PPD, 4,007.80) is stamped, paid in two collections from its
# payments tab (2,000.00 and 2,007.80), and both collections are stamped from the list of module
# 248 (Cobros) as payment CFDi: each carries pago10:DoctoRelacionado with the invoice's UUID, its
# part and the balances before and after; the second collection's page prints (its payment date as a
# date, its form of payment with the SAT's name, no chain type the CFDi lacks), and it is
# cancelled from the list, before the SAT too.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_new_hand_invoice(invoice)
suite_sql_expect("SELECT MetodoPago, Total FROM docDocumentCFD c INNER JOIN docDocument d ON d.DocumentID = c.DocumentID WHERE d.DocumentID=${invoice}"
                 "\nPPD\t4007\\.8\n" "the invoice is not a PPD one of 4,007.80")

suite_with_provider("stamp the invoice" "${SUITE}" --database "${db}" exec --module 21 --open ${invoice} TimbrarCFDI)
suite_sql_value(invoice_uuid "SELECT CFDIFolioFiscal FROM docDocumentCFD WHERE DocumentID=${invoice} AND CFDStatusID=3")

foreach(amount 2000 2007.8)
  suite_exec("collection of ${amount}" --module 21 --open ${invoice}
             --set "frmPaymentNew.cboFinancialEntity=Caja general (Caja)" --set frmPaymentNew.txtAmount=${amount}
             --press frmPaymentNew.cmdOK OpenPayments NewPayment Save)
endforeach()
suite_sql_value(first "SELECT MIN(FinancialOperationID) FROM docDocumentPayment WHERE DocumentID=${invoice} AND DeletedOn Is Null")
suite_sql_value(second "SELECT MAX(FinancialOperationID) FROM docDocumentPayment WHERE DocumentID=${invoice} AND DeletedOn Is Null")

suite_with_provider("stamp the collections from the list"
              "${SUITE}" --database "${db}" exec --module 248 --ids ${first},${second} TimbrarCFDI)
string(REGEX MATCHALL "request: stamp\n" stamps "${out}")
list(LENGTH stamps stampCount)
if(NOT stampCount EQUAL 2)
  message(FATAL_ERROR "${stampCount} stamp requests for the two collections")
endif()
if(out MATCHES "Error al momento")
  message(FATAL_ERROR "a collection was not stamped")
endif()

set(expected_1 "NumParcialidad=\"1\" ImpSaldoAnt=\"4007\\.80\" ImpPagado=\"2000\\.00\" ImpSaldoInsoluto=\"2007\\.80\"")
set(expected_2 "NumParcialidad=\"2\" ImpSaldoAnt=\"2007\\.80\" ImpPagado=\"2007\\.80\" ImpSaldoInsoluto=\"0\\.00\"")
set(part 1)
foreach(operation ${first} ${second})
  suite_sql_value(file "SELECT CFDFileXML FROM docDocumentCFD WHERE FinancialOperationID=${operation} AND CFDStatusID=3")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "collection ${operation} has no stamped file: ${file}")
  endif()
  file(READ "${file}" xml)
  foreach(text " TipoDeComprobante=\"P\"" "<pago10:Pagos Version=\"1\\.0\">"
          "<pago10:DoctoRelacionado IdDocumento=\"${invoice_uuid}\" Serie=\"F\" [^>]*MetodoDePagoDR=\"PPD\" ${expected_${part}}"
          "<tfd:TimbreFiscalDigital ")
    if(NOT xml MATCHES "${text}")
      message(FATAL_ERROR "collection ${operation}'s CFDi lacks ${text}:\n${xml}")
    endif()
  endforeach()
  math(EXPR part "${part} + 1")
endforeach()

suite_exec("print" --module 248 --ids ${second} RepresentacionGraficaDocumento)
suite_sql_value(second_uuid "SELECT CFDIFolioFiscal FROM docDocumentCFD WHERE FinancialOperationID=${second}")
suite_expect_printed_page("${out}" "the collection's page" "Recepción de pagos" "${second_uuid}" "${invoice_uuid}"
                          "Sello digital del SAT" ">\\$2,007\\.80<" ">\\$0\\.00<"
                          "<th>Fecha de pago</th><td>20[0-9][0-9]-[01][0-9]-[0-3][0-9]( [0-9][0-9]:[0-9][0-9]:[0-9][0-9])?</td>"
                          "<th>Forma de pago</th><td>[0-9][0-9] - [A-Za-zé][^<]+</td>"
                          "<th>Tipo de cadena de pago</th><td></td>")

# The second collection cancelled from the same list, before the SAT too: the SAT is asked with
# reason 02, the collection is cancelled and the invoice owes its part again; no document of the
# same number is touched.
suite_sql_value(documents_before "SELECT Count(*) FROM docDocument WHERE CancelledOn Is Null")
suite_with_provider("cancel the second collection"
              "${SUITE}" --database "${db}" exec --module 248 --ids ${second} --answer yes
              CancelMultipleDocumentyTimbrar)
suite_expect("${out}" "request: cancel ${second_uuid} motivo 02 sustituto \n"
             "the SAT was not asked to cancel the collection's CFDi")
suite_sql_expect("SELECT o.CancelledOn Is Not Null, c.CFDCancelledStatusID FROM docFinancialOperation o INNER JOIN docDocumentCFD c ON c.FinancialOperationID = o.FinancialOperationID WHERE o.FinancialOperationID=${second}"
                 "\n(-1|1|True)\t3\n" "the collection was not cancelled here and before the SAT")
suite_sql_expect("SELECT TotalPaid, Balance FROM docDocument WHERE DocumentID=${invoice}" "\n2000\t2007\\.8\n"
                 "the invoice does not owe the cancelled collection's part again")
suite_sql_expect("SELECT Count(*) FROM docDocument WHERE CancelledOn Is Null" "\n${documents_before}\n"
                 "cancelling a collection cancelled a document")
