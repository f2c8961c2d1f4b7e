# On a new demo database, documents saved from their window through `suite exec`: a save without a
# customer refused, a new invoice typed by hand numbered in series F with its lines and CFDi row, a
# product picked with the finder, an unsaved copy of the open invoice saved as a new one, and the
# goods' recovery date set on every line of a consignment company's invoice.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
# The demo's documents: the new ones below take the next ids.
suite_sql_value(demo_documents "SELECT COUNT(*) FROM docDocument")
suite_sql_value(last_id "SELECT MAX(DocumentID) FROM docDocument")
math(EXPR new_invoice "${last_id} + 1")
math(EXPR new_copy "${last_id} + 2")

# Validation refuses a new invoice without a customer; nothing is written.
suite_exec_refused("save without customer" --module 21 --new Save)
suite_expect("${out}" "Validación: Tiene que escoger un cliente en la lista" "the missing customer was not refused")
suite_sql_expect("SELECT COUNT(*) FROM docDocument" "^COUNT\\(\\*\\)\n${demo_documents}\n" "a document was written")

# A new invoice typed by hand takes the next folio of series F.
suite_exec("new invoice" --module 21 --new --set "ucGeneral.cboBusinessEntity=Construcciones del Norte"
           --set "ucGeneral.jgdItems[new].ProductKey=MAR-16" --set "ucGeneral.jgdItems[1].Quantity=2" Save)
suite_sql_expect("SELECT DocumentID, ModuleID, FolioPrefix, Folio, SubTotal, Total FROM docDocument WHERE DocumentID=(SELECT MAX(DocumentID) FROM docDocument)"
                 "\n${new_invoice}\t21\tF\t5\t370\t429\\.2\n" "the new invoice F 5 of 370 plus tax")
suite_sql_expect("SELECT i.ProductKey, i.Quantity, c.DocumentID FROM docDocumentItem AS i INNER JOIN docDocumentCFD AS c ON c.DocumentID = i.DocumentID WHERE i.DocumentID=${new_invoice}"
                 "\nMAR-16\t2\t${new_invoice}\n$" "the new invoice's line and CFDi row")

# An unsaved copy of the counter sale, saved: a new invoice with its three lines; the source stays.
suite_exec("copy to new" --module 21 --open 7 CopyToNewItem Save)
suite_sql_expect("SELECT d.FolioPrefix, d.Folio, d.Total, COUNT(*) FROM docDocument AS d INNER JOIN docDocumentItem AS i ON i.DocumentID = d.DocumentID WHERE d.DocumentID IN (7, ${new_copy}) GROUP BY d.DocumentID, d.FolioPrefix, d.Folio, d.Total ORDER BY d.DocumentID"
                 "\nF\t2\t922\\.2\t3\nF\t6\t922\\.2\t3\n$" "the copy F 6 of invoice 7 with three lines")

# The product finder adds cement at its list price as a fourth line.
suite_exec("find product" --module 21 --open 7 --set "frmFindProducts.lstProducts=Cemento gris 50 kg"
           --press frmFindProducts.cmdOK FindProduct Save)
suite_expect("${out}" "\\[frmFindProducts\\] closed: pressed cmdOK" "the finder was not confirmed")
suite_sql_expect("SELECT ProductKey, UnitPrice FROM docDocumentItem WHERE DocumentID=7 AND LineNumber=4" "\nCEM-50\t235\n"
                 "the found product's line")

# The demo leaves goods on consignment (setting and module parameter): the goods' recovery date is
# set on all lines; the dialog cancelled changes nothing.
suite_exec("recovery date cancelled" --module 21 --open 6 --press frmRecoveringDate.cmdCancel RecoveryDate Save)
suite_expect("${out}" "\\[frmRecoveringDate\\] closed: pressed cmdCancel" "the dialog was not cancelled")
suite_sql_expect("SELECT COUNT(*) FROM docDocumentItem WHERE DocumentID=6 AND RecoveringDate Is Not Null" "\n0\n"
                 "the cancelled dialog set a date")
suite_exec("recovery date" --module 21 --open 7 --set frmRecoveringDate.dtpRecoveringDate=2025-03-05
           --press frmRecoveringDate.cmdRecoveringDate RecoveryDate Save)
suite_expect("${out}" "\\[frmRecoveringDate\\] closed: pressed cmdRecoveringDate" "the dialog was not confirmed")
suite_sql_expect("SELECT LineNumber, Left(RecoveringDate, 10) FROM docDocumentItem WHERE DocumentID=7 ORDER BY LineNumber"
                 "\n1\t2025-03-05\n2\t2025-03-05\n3\t2025-03-05\n4\t2025-03-05\n$" "the recovery date on every line of invoice 7")
