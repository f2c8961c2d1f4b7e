# On a new demo database, the three print commands of invoice F 1's ribbon through `suite exec`:
# each opens a printed page of the invoice with the issuing company, the customer and the folio, as
# a draft (F 1 is not stamped).
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_sql_value(demo_documents "SELECT COUNT(*) FROM docDocument")
foreach(command PrintDoc PrintPreview PrintDocPopup)
  suite_exec("${command}" --module 21 --open 6 ${command})
  # Only the page is opened: nothing else is printed.
  suite_expect("${out}" "^\\[open\\] [^\n]+\\.htm\n$" "${command} printed more than its page")
  # F 1 is not stamped: it prints as a draft, without the CFDi's legend, with what its CFDi will
  # carry: the store's régimen and place of issue and each product's SAT keys (unit, then product).
  string(REGEX MATCH "\\[open\\] ([^\n]+\\.htm)" page_line "${out}")
  file(READ "${CMAKE_MATCH_1}" page)
  if(page MATCHES "representación impresa de un CFDI|Folio fiscal")
    message(FATAL_ERROR "${command}: the draft prints as a CFDi")
  endif()
  suite_expect("${page}" "Borrador sin timbrar" "${command}: the page does not say it is a draft")
  suite_expect("${page}" "Régimen fiscal: 601 - General de Ley Personas Morales<br>"
               "${command}: the draft lacks the issuer's régimen")
  suite_expect("${page}" "Lugar de expedición: 44100\n" "${command}: the draft lacks the place of issue")
  suite_expect("${page}" "<td>XSA</td><td>BTO</td><td>30111601</td><td>CEM-50</td>"
               "${command}: the draft lacks the cement's SAT keys")
  suite_expect("${page}" "<td>MTR</td><td>M</td><td>26121600</td><td>CAB-12</td>"
               "${command}: the draft lacks the cable's SAT keys")
  suite_expect_printed_page("${out}" "${command}" "FERRETERIA LA DEMOSTRACION" "AAA010101AAA" "CONSTRUCCIONES DEL NORTE"
                            "Folio: F 1<")
endforeach()
# Printing writes no document.
suite_sql_expect("SELECT COUNT(*) FROM docDocument" "^COUNT\\(\\*\\)\n${demo_documents}\n" "printing wrote a document")
