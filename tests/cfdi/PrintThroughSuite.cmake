# On a new demo database, the three print commands of invoice F 1's ribbon through `suite exec`:
# each opens a printed page of the invoice with the issuing company, the customer and the folio.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
foreach(command PrintDoc PrintPreview PrintDocPopup)
  suite_exec("${command}" --module 21 --open 6 ${command})
  if(NOT out MATCHES "^\\[open\\] ([^\n]+\\.htm)\n$")
    message(FATAL_ERROR "${command} opened no printed page:\n${out}")
  endif()
  file(READ "${CMAKE_MATCH_1}" page)
  file(REMOVE "${CMAKE_MATCH_1}")
  foreach(text "FERRETERIA LA DEMOSTRACION" "AAA010101AAA" "CONSTRUCCIONES DEL NORTE" "Folio: F 1<")
    if(NOT page MATCHES "${text}")
      message(FATAL_ERROR "${command}: the printed page lacks \"${text}\"")
    endif()
  endforeach()
endforeach()
# Printing writes no document.
suite_sql_expect("SELECT COUNT(*) FROM docDocument" "^COUNT\\(\\*\\)\n11\n" "printing wrote a document")
