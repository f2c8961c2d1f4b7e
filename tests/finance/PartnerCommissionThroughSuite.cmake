# On a new demo database, the commissions tab of the orders (module 158, partner commissions): order
# P 2 credited to the demo's partner, Promotora de Obras del Bajío (three stars, 3 %), earns 3 % of
# its commission base; an amount typed into the grid sets the percentage; choosing no partner marks
# the stored row deleted. What the tab stores is read back from the database.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_sql_value(P2 "SELECT DocumentID FROM docDocument WHERE ModuleID=158 AND FolioPrefix='P' AND Folio='2'")
suite_sql_value(partner "SELECT PartnerID FROM orgPartner WHERE Stars=3 AND DeletedOn Is Null")
suite_sql_value(entity "SELECT BusinessEntityID FROM orgPartner WHERE PartnerID=${partner}")
# The base of P 2 by hand: 10 boxes of screws at 120.00 and 2 pails of paint at 1,450.00 (4,100.00)
# less their cost, 10 x 70.00 and 2 x 980.00 (2,660.00): 1,440.00; 3 % of it is 43.20.
suite_exec("partner of P 2" --module 158 --open ${P2} OpenCommissions --print Window.Panel
           --set "ucCommissionPartner.cboPartner=PROMOTORA DE OBRAS DEL BAJIO"
           --print "ucCommissionPartner.jgdItems[1].PartnerID" --print "ucCommissionPartner.jgdItems[1].CommissionPerc"
           --print "ucCommissionPartner.jgdItems[1].Amount" Save)
suite_expect("${out}" "^Window\\.Panel=ucCommissionPartner\n" "the orders' commissions tab is not the partners'")
suite_expect("${out}" "ucCommissionPartner\\.jgdItems\\[1\\]\\.PartnerID=PROMOTORA DE OBRAS DEL BAJIO\nucCommissionPartner\\.jgdItems\\[1\\]\\.CommissionPerc=3\\.00\nucCommissionPartner\\.jgdItems\\[1\\]\\.Amount=43\\.20\n"
             "the partner's stars did not give 3 % of the commission base")
set(rows "SELECT DocumentID, PartnerID, CommissionPerc, Amount, CreatedBy, DeletedBy, DeletedOn Is Null FROM docDocumentCommissionPartner ORDER BY DocumentCommissionID")
suite_sql_expect("${rows}" "\n${P2}\t${partner}\t3(\\.0)?\t43\\.2\t1\t0\t-1\n$" "the partner's commission was not stored once")
suite_sql_expect("SELECT CommissionBusinessEntityID FROM docDocument WHERE DocumentID=${P2}" "\n${entity}\n"
                 "the order does not name its partner")

# Reopened, the row is shown; 50.00 typed as the amount is 100 x 50 / 1,440 = 3.47 %.
suite_exec("amount of the partner's commission" --module 158 --open ${P2} OpenCommissions
           --print "ucCommissionPartner.cboPartner" --set "ucCommissionPartner.jgdItems[1].Amount=50"
           --print "ucCommissionPartner.jgdItems[1].CommissionPerc" Save)
suite_expect("${out}" "ucCommissionPartner\\.cboPartner=PROMOTORA DE OBRAS DEL BAJIO\nucCommissionPartner\\.jgdItems\\[1\\]\\.CommissionPerc=3\\.47\n"
             "the stored partner or the percentage of the typed amount")
suite_sql_expect("${rows}" "\n${P2}\t${partner}\t3\\.47\t50(\\.0)?\t1\t0\t-1\n$" "the typed amount was not saved on the same row")

# No partner: the stored row is marked deleted, by the user, and the order names nobody.
suite_exec("no partner" --module 158 --open ${P2} OpenCommissions --set "ucCommissionPartner.cboPartner=" Save)
suite_sql_expect("${rows}" "\n${P2}\t${partner}\t3\\.47\t50(\\.0)?\t1\t1\t0\n$" "the row was not marked deleted")
suite_sql_expect("SELECT Nz(CommissionBusinessEntityID, 0) FROM docDocument WHERE DocumentID=${P2}" "\n0\n"
                 "the order still names the partner")
