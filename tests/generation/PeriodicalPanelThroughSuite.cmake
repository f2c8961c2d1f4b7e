# On a new demo database the purchase request SC 1 (module 1141, "Solicitudes de compra") is
# opened and its ribbon's "Documento periodico" shows the periodical settings: the request is made
# a monthly template of purchase orders on the 1st from 4 January 2027, and saved with it.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_sql_value(REQUEST "SELECT DocumentID FROM docDocument WHERE ModuleID=1141 AND FolioPrefix='SC' AND Folio='1' AND DeletedOn IS NULL")

suite_exec("the periodical settings of a purchase request" --module 1141 --open ${REQUEST} OpenPeriodical
           --set "ucPeriodical.cboDocumentType=Órdenes de compra (Proveedor)" --set ucPeriodical.optFrecuency3=1
           --set ucPeriodical.cboDayOfMonth=1 --set ucPeriodical.dtpStartOn=2027-01-04 Save)
suite_sql_expect("SELECT ModuleID, PeriodTypeID, DayOfMonthID, StartOn FROM docDocumentPeriodical WHERE DocumentID = ${REQUEST}"
                 "\n183\t3\t1\t2027-01-04 00:00:00\n" "the request was not made a monthly template")
