# On a new demo database, invoices 6 and 7 get the branch "Sucursal Centro" through the host
# list's "CapturaRapida": only the depot is picked, so their sales representatives stay as they
# were. The database also holds the module of susceptible documents.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_sql_expect("SELECT DocumentID, DepotID, SalesRepContactID FROM docDocument WHERE DocumentID IN (6,7) ORDER BY DocumentID"
                 "\n6\t[0-9]*\t3\n7\t[0-9]*\t3\n" "the demo invoices 6 and 7 are not as expected")

suite_exec("exec CapturaRapida" --module 21 --ids 6,7 --set "frmQuickCapture.cboDepot=Sucursal Centro"
           --press frmQuickCapture.cmdOK CapturaRapida)
suite_sql_expect("SELECT DocumentID, DepotID, SalesRepContactID FROM docDocument WHERE DocumentID IN (6,7) ORDER BY DocumentID"
                 "\n6\t2\t3\n7\t2\t3\n" "the depot was not written, or the sales representatives changed")

suite_sql_expect("SELECT ModuleName FROM engModule WHERE ModuleID=1115" "\nSusceptibles\n"
                 "the module of susceptible documents is missing")
