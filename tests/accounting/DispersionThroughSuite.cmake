# On a new demo database, through `suite exec` as a user of the payroll receipts' list would: the
# demo's two receipts N 1 and N 2 of the salesman are dispersed through "Dispersora Demo" under
# the reference "Nómina 1", one line each with the receipt and its total; the totals are the ones
# the receipts' lines give, kept by a save of each receipt before.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_run("sql" --database "${db}" sql "SELECT ModuleID FROM vwQTVDocumentMainParameters WHERE DocumentTypeID=63")
if(NOT out MATCHES "([0-9]+)\n?$")
  message(FATAL_ERROR "the payroll receipts' module was expected:\n${out}")
endif()
set(module "${CMAKE_MATCH_1}")
suite_run("sql" --database "${db}" sql
          "SELECT DocumentID, Total FROM docDocument WHERE ModuleID=${module} AND FolioPrefix='N' AND Folio IN ('1','2') AND DeletedOn IS NULL ORDER BY Folio")
if(NOT out MATCHES "\n([0-9]+)\t([0-9.]+)\n([0-9]+)\t([0-9.]+)\n?$")
  message(FATAL_ERROR "the demo's two payroll receipts were expected:\n${out}")
endif()
set(first "${CMAKE_MATCH_1}")
set(first_total "${CMAKE_MATCH_2}")
set(second "${CMAKE_MATCH_3}")
set(second_total "${CMAKE_MATCH_4}")

# Each receipt saved with a new title only: its lines give the total it stores (N 1: 7,000.00 of
# salary less 600.00 of ISR and 150.00 of social security; N 2: 7,000.00 and 300.00 of overtime
# less 650.00 and 162.50), and the withheld deductions its TotalRetention.
foreach(receipt ${first} ${second})
  suite_exec("receipt ${receipt} retitled" --module ${module} --open ${receipt} --set "ucGeneral.txtTitle=Quincena revisada" Save)
endforeach()
suite_sql_expect("SELECT Title, SubTotal, Total, TotalRetention, Balance FROM docDocument WHERE DocumentID IN (${first}, ${second}) ORDER BY Folio"
                 "\nQuincena revisada\t6250\t6250\t750\t6250\nQuincena revisada\t6487\\.5\t6487\\.5\t812\\.5\t6487\\.5\n$"
                 "the receipts were expected to keep their totals after a save")

suite_exec("exec DispersarNomina" --module ${module} --ids "${first},${second}"
           --set "frmDispersionNomina.cboAcreedor=Dispersora Demo" --set "frmDispersionNomina.cboReferencia=Nómina 1"
           --press frmDispersionNomina.cmdOK DispersarNomina)
if("${out}${err}" MATCHES "Comando desconocido")
  message(FATAL_ERROR "the command was not offered")
endif()
suite_expect("${out}" "\\[frmDispersionNomina\\] opened\n\\[frmDispersionNomina\\] closed: pressed cmdOK\n"
             "the dialog, closed by its OK button, was expected")
suite_sql_expect("SELECT i.LineNumber, i.SourceDocumentID, i.Total FROM docDocumentItem i INNER JOIN docDocument d ON d.DocumentID=i.DocumentID WHERE d.ModuleID=45 AND d.Title='Nómina 1' ORDER BY i.LineNumber"
                 "\n1\t${first}\t6250\n2\t${second}\t6487\\.5\n?$"
                 "both receipts were expected as lines 1 and 2 of the dispersion")
suite_sql_expect("SELECT Total, Balance, StatusPaidID FROM docDocument WHERE ModuleID=45 AND Title='Nómina 1'"
                 "\n12737\\.5\t12737\\.5\t3\n?$" "the dispersion's total and balance were expected to be the receipts' sum")
