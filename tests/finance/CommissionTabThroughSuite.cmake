# On a new demo database, the commissions tab of invoice F 1 through `suite`: it shows the
# salesman's stored commission (2 % of the total), an amount typed into the grid sets the
# percentage on the document total, and the save stores the row without inserting it again.
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_sql_value(F1 "SELECT DocumentID FROM docDocument WHERE ModuleID=21 AND FolioPrefix='F' AND Folio='1'")

suite_exec("commissions of F 1" --module 21 --open ${F1} OpenCommissions --print Window.Panel
           --print "ucCommission.jgdItems[1].CommissionPerc" --set "ucCommission.jgdItems[1].Amount=100" Save
           --print "ucCommission.jgdItems[1].CommissionPerc")
suite_expect("${out}" "^Window\\.Panel=ucCommission\n" "the invoices' commissions tab is not the salesman's")
suite_expect("${out}${err}" "ucCommission.jgdItems\\[1\\].CommissionPerc=2\\.00\n" "the stored commission is not shown")
suite_expect("${out}${err}" "ucCommission.jgdItems\\[1\\].CommissionPerc=1\\.40\n"
             "the percentage did not follow the amount on the total")
suite_sql_expect("SELECT CommissionPerc, Amount FROM docDocumentCommission WHERE DocumentID=${F1} AND DeletedOn Is Null"
                 "\n1\\.4017\t100(\\.0)?\n$" "the edited commission was not saved once")
