# On a new demo database, the demo's orders (module 158) typed through `suite exec` as a clerk
# types them: a cell still being typed on line 1 when the clerk steps onto another row keeps its
# value and its rule on line 1, and what is typed on the other row, still open at Save, is saved.
# Line 1 is typed as 5 x 300 less 10 %: 1,500 less 150. Totals worked by hand, IVA 16 %.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_sql_expect("SELECT DocumentID, FolioPrefix, Folio, Total FROM docDocument WHERE ModuleID=158 ORDER BY DocumentID"
                 "\n4\tP\t1\t7134\n13\tP\t2\t4756\n19\tP\t3\t26680\n$" "the demo's orders P 1 to P 3")

# P 1 (20 x 235 cement, 100 x 14.50 cable): the discount still typed when the step onto the new row
# types a freight line there; the freight is no catalogue product and is not added to it.
suite_exec("P 1: a step onto the new row" --module 158 --open 4 --answer no
           --set "ucGeneral.jgdItems[1].Quantity=5" --set "ucGeneral.jgdItems[1].UnitPrice=300"
           --type "ucGeneral.jgdItems[1].DiscountPerc=10" --type "ucGeneral.jgdItems[new].Description=Flete" Save)
suite_sql_expect("SELECT LineNumber, Description, Quantity, UnitPrice, DiscountPerc FROM docDocumentItem WHERE DocumentID=4 AND DeletedOn IS NULL ORDER BY LineNumber"
                 "\n1\tCemento gris 50 kg\t5\t300\t0\\.1\n2\tCable THW calibre 12\t100\t14\\.5\t0\n3\tFlete\t1\t0\t0\n$"
                 "P 1: line 1 at 10 % and the freight line")
# 1,500 + 1,450 = 2,950; discount 150; net 2,800; IVA 448; total 3,248.
suite_sql_expect("SELECT SubTotal, TotalDiscount, TotalTax, Total FROM docDocument WHERE DocumentID=4"
                 "\n2950\t150\t448\t3248\n$" "P 1: the totals of its lines")

# Text typed into the new row and then a step onto line 2, as a click there: the text stays on the
# new line (the clerk left the cell without confirming it, so its rule does not run) and line 2
# takes its quantity.
suite_exec("P 1: typed into the new row, then a step onto line 2" --module 158 --open 4
           --type "ucGeneral.jgdItems[new].Description=Maniobras" --type "ucGeneral.jgdItems[2].Quantity=90" Save)
suite_sql_expect("SELECT LineNumber, Description, Quantity FROM docDocumentItem WHERE DocumentID=4 AND DeletedOn IS NULL ORDER BY LineNumber"
                 "
1	Cemento gris 50 kg	5
2	Cable THW calibre 12	90
3	Flete	1
4	Maniobras	1
$"
                 "P 1: line 2 at 90 and the new line kept")
# 1,500 + 90 x 14.50 = 2,805; discount 150; net 2,655; IVA 424.80; total 3,079.80.
suite_sql_expect("SELECT SubTotal, TotalDiscount, TotalTax, Total FROM docDocument WHERE DocumentID=4"
                 "
2805	150	424\.8	3079\.8
$" "P 1: the totals of its lines")

# P 2 (10 x 120 screws, 2 x 1,450 paint): the step onto line 2 types 3 tins of paint there.
suite_exec("P 2: a step onto line 2" --module 158 --open 13
           --set "ucGeneral.jgdItems[1].Quantity=5" --set "ucGeneral.jgdItems[1].UnitPrice=300"
           --type "ucGeneral.jgdItems[1].DiscountPerc=10" --type "ucGeneral.jgdItems[2].Quantity=3" Save)
suite_sql_expect("SELECT LineNumber, Quantity, UnitPrice, DiscountPerc FROM docDocumentItem WHERE DocumentID=13 AND DeletedOn IS NULL ORDER BY LineNumber"
                 "\n1\t5\t300\t0\\.1\n2\t3\t1450\t0\n$" "P 2: line 1 at 10 % and 3 tins on line 2")
# 1,500 + 4,350 = 5,850; discount 150; net 5,700; IVA 912; total 6,612.
suite_sql_expect("SELECT SubTotal, TotalDiscount, TotalTax, Total FROM docDocument WHERE DocumentID=13"
                 "\n5850\t150\t912\t6612\n$" "P 2: the totals of its lines")

# P 3 (100 x 230 kits): a click on the new-row line ends the discount's typing; nothing is added.
suite_exec("P 3: a click on another row" --module 158 --open 19
           --set "ucGeneral.jgdItems[1].Quantity=5" --set "ucGeneral.jgdItems[1].UnitPrice=300"
           --type "ucGeneral.jgdItems[1].DiscountPerc=10" --press "ucGeneral.jgdItems[new]" Save)
suite_sql_expect("SELECT LineNumber, Quantity, UnitPrice, DiscountPerc FROM docDocumentItem WHERE DocumentID=19 AND DeletedOn IS NULL ORDER BY LineNumber"
                 "\n1\t5\t300\t0\\.1\n$" "P 3: line 1 at 10 %, no line added")
# 1,500; discount 150; net 1,350; IVA 216; total 1,566.
suite_sql_expect("SELECT SubTotal, TotalDiscount, TotalTax, Total FROM docDocument WHERE DocumentID=19"
                 "\n1500\t150\t216\t1566\n$" "P 3: the totals of its line")
