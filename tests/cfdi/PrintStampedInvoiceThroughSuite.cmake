# On a new demo database, an invoice typed by hand (3 hammers at 185 and 2 buckets of paint at
# 1,450 plus 16% VAT: 4,007.80) is stamped against suite-test-provider on this machine and its
# printed page opened from the invoices' list: the series beside the folio, the issuer's address
# without a run of commas, the amounts as money, the total in words, no exchange rate for pesos.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_new_hand_invoice(invoice)
suite_sql_value(folio "SELECT FolioPrefix & ' ' & Folio FROM docDocument WHERE DocumentID=${invoice}")

suite_with_provider("stamp" "${SUITE}" --database "${db}" exec --module 21 --open ${invoice} TimbrarCFDI)
suite_expect("${out}" "request: stamp\n" "the invoice was not stamped")
suite_sql_expect("SELECT CFDStatusID FROM docDocumentCFD WHERE DocumentID=${invoice}" "\n3\n" "the invoice is not stamped")

suite_exec("print" --module 21 --ids ${invoice} RepresentacionGraficaDocumento)
if(NOT out MATCHES "\\[open\\] ([^\n]+\\.htm)\n")
  message(FATAL_ERROR "no printed page was opened:\n${out}")
endif()
file(READ "${CMAKE_MATCH_1}" page)
foreach(text "Folio: ${folio}<" "<b>\\$4,007\\.80</b>" "\\$3,455\\.00" "\\$552\\.80" ">\\$185\\.00<" ">\\$2,900\\.00<"
        "Cuatro mil siete pesos 80/100 M\\.N\\." "<td>MXN</td>" "Fecha de certificación: 20[0-9][0-9]-")
  if(NOT page MATCHES "${text}")
    message(FATAL_ERROR "the printed page lacks \"${text}\"")
  endif()
endforeach()
foreach(text ", ," "Tipo de cambio" "1899-12-30" ">4007\\.8<")
  if(page MATCHES "${text}")
    message(FATAL_ERROR "the printed page shows \"${text}\"")
  endif()
endforeach()
