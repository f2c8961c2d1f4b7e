# On a new demo database, the monthly template R 3 (module 22, "Renta mensual de andamio",
# generating invoices of module 21 on the 1st since two months ago) is listed by the host list's
# "AutoGeneratePeriodicalDocument", one due row per 1st since its start; "GeneratePeriodicalDocument"
# on the template makes one invoice per due row, titled by the row and without folio, and a second
# run makes none.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
# Read before anything is generated: generated documents may carry the template's series and folio.
suite_sql_value(template "SELECT DocumentID FROM docDocument WHERE ModuleID=22 AND FolioPrefix='R' AND Folio='3' AND DeletedOn IS NULL")

suite_exec("exec AutoGeneratePeriodicalDocument" --module 22 AutoGeneratePeriodicalDocument)
suite_sql_expect("SELECT PeriodicalDocumentID, DateDocument, Title FROM TempDocumentPeriodical ORDER BY DateDocument"
                 "^[^\n]*\n(${template}\t[0-9-]+-01 00:00:00\tRenta mensual de andamio\n)+$"
                 "the due list does not hold the template's 1sts")
suite_sql_value(due "SELECT COUNT(*) FROM TempDocumentPeriodical WHERE PeriodicalDocumentID=${template}")
if(due LESS 2)
  message(FATAL_ERROR "the template started two months ago lists ${due} due rows")
endif()

set(made "SELECT ModuleID, Title, IFNULL(Folio, '') FROM docDocument WHERE SourceDocumentID=${template} AND ModuleID=21")
foreach(run 1 2)
  suite_exec("exec GeneratePeriodicalDocument ${run}" --module 22 --ids ${template} GeneratePeriodicalDocument)
  string(REPEAT "21\tRenta mensual de andamio\t\n" ${due} invoices)
  suite_sql_expect("${made}" "^[^\n]*\n${invoices}$" "run ${run} did not leave one invoice per due row")
endforeach()
suite_sql_expect("SELECT COUNT(*) FROM TempDocumentPeriodical" "\n0\n" "the due rows were not taken")
