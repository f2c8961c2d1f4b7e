# On a new demo database, the three print commands of invoice F 1's ribbon through `suite exec`:
# each opens a printed page of the invoice with the issuing company, the customer and the folio.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_sql_value(demo_documents "SELECT COUNT(*) FROM docDocument")
foreach(command PrintDoc PrintPreview PrintDocPopup)
  suite_exec("${command}" --module 21 --open 6 ${command})
  # Only the page is opened: nothing else is printed.
  suite_expect("${out}" "^\\[open\\] [^\n]+\\.htm\n$" "${command} printed more than its page")
  suite_expect_printed_page("${out}" "${command}" "FERRETERIA LA DEMOSTRACION" "AAA010101AAA" "CONSTRUCCIONES DEL NORTE"
                            "Folio: F 1<")
endforeach()
# Printing writes no document.
suite_sql_expect("SELECT COUNT(*) FROM docDocument" "^COUNT\\(\\*\\)\n${demo_documents}\n" "printing wrote a document")
