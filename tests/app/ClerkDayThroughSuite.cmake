# A sales clerk's day on a new demo database, typed through `suite` as the clerk would work the
# windows: quotation 3 (already invoiced as F 1 through its order) is copied as a new quotation,
# which becomes invoice F 5; a new order for CONSTRUCCIONES DEL NORTE is saved (and
# invoiced); an invoice typed by hand is numbered F next, its printed page opened, and it is
# paid in full and cancelled with a reason. Each step checks what the database holds afterwards.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()

# 1. Quotation 3 copied as a new one, and the copy to invoice: F 5, the quotation's lines and
#    total, pointing back to it.
suite_exec("quotation copied" --module 20 --open 3 CopyToNewItem Save)
suite_sql_value(quote "SELECT MAX(DocumentID) FROM docDocument WHERE ModuleID=20")
suite_exec("quotation to invoice" --module 20 --open ${quote} --answer yes CopyToInvoice)
suite_sql_value(quote_invoice "SELECT DocumentID FROM docDocument WHERE ModuleID=21 AND SourceDocumentID=${quote}")
suite_sql_expect("SELECT FolioPrefix, Folio, Total, SourceDocumentID FROM docDocument WHERE DocumentID=${quote_invoice}"
                 "\nF\t5\t7134\t${quote}\n$" "invoice F 5 of 7134 from the quotation")
suite_run("quotation lines" --database "${db}" sql
          "SELECT ProductID, Quantity, UnitPrice FROM docDocumentItem WHERE DocumentID=${quote} AND DeletedOn Is Null ORDER BY LineNumber")
set(quote_lines "${out}")
suite_run("invoice lines" --database "${db}" sql
          "SELECT ProductID, Quantity, UnitPrice FROM docDocumentItem WHERE DocumentID=${quote_invoice} AND DeletedOn Is Null ORDER BY LineNumber")
if(NOT out STREQUAL quote_lines OR NOT out MATCHES "\n.*\n.*\n$")
  message(FATAL_ERROR "the invoice does not carry the quotation's two lines:\n${out}\nquotation:\n${quote_lines}")
endif()

# 2. A new order for CONSTRUCCIONES DEL NORTE, saved with series P.
suite_exec("new order" --module 158 --new --set "ucGeneral.cboBusinessEntity=CONSTRUCCIONES DEL NORTE"
           --set "ucGeneral.jgdItems[new].ProductKey=CEM-50" --set "ucGeneral.jgdItems[1].Quantity=10" Save)
suite_sql_value(order "SELECT MAX(DocumentID) FROM docDocument WHERE ModuleID=158")
suite_sql_expect("SELECT d.FolioPrefix, d.Total, b.OfficialName FROM docDocument AS d INNER JOIN orgBusinessEntity AS b ON b.BusinessEntityID = d.BusinessEntityID WHERE d.DocumentID=${order}"
                 "\nP\t2726\tCONSTRUCCIONES DEL NORTE\n$" "the new order of 10 sacks of cement")
suite_exec("order to invoice" --module 158 --open ${order} --answer yes CopyToInvoice)
suite_sql_expect("SELECT ModuleID, FolioPrefix, Folio, Total FROM docDocument WHERE SourceDocumentID=${order}"
                 "\n21\tF\t6\t2726\n$" "the order's invoice F 6")

# 3. An invoice typed by hand, numbered next in series F.
suite_sql_value(next_folio "SELECT MAX(Val(Folio)) + 1 FROM docDocument WHERE ModuleID=21 AND FolioPrefix='F'")
suite_exec("invoice by hand" --module 21 --new --set "ucGeneral.cboBusinessEntity=CONSTRUCCIONES DEL NORTE"
           --set "ucGeneral.jgdItems[new].ProductKey=MAR-16" --set "ucGeneral.jgdItems[1].Quantity=3"
           --set "ucGeneral.jgdItems[new].ProductKey=PIN-19" --set "ucGeneral.jgdItems[2].Quantity=2" Save
           --print Window.Caption)
suite_expect("${out}" "Window.Caption=Factura No.${next_folio} \\(Serie F\\)" "the saved invoice's caption")
suite_sql_value(invoice "SELECT MAX(DocumentID) FROM docDocument WHERE ModuleID=21")
suite_sql_expect("SELECT FolioPrefix, Folio, SubTotal, TotalTax, Total FROM docDocument WHERE DocumentID=${invoice}"
                 "\nF\t${next_folio}\t3455\t552\\.8\t4007\\.8\n$" "the invoice typed by hand")
suite_sql_expect("SELECT LineNumber, ProductKey, Quantity, UnitPrice FROM docDocumentItem WHERE DocumentID=${invoice} ORDER BY LineNumber"
                 "\n1\tMAR-16\t3\t185\n2\tPIN-19\t2\t1450\n$" "the hand-typed lines")
# The day's invoices list in the order they were made: the typed one keeps the time of its saving,
# and the converted quotation points nowhere yet (its quotation's conversion is not its own).
suite_sql_expect("SELECT Folio FROM docDocument WHERE ModuleID=21 AND DocumentID >= ${quote_invoice} ORDER BY DateDocument, DocumentID"
                 "\n5\n6\n${next_folio}\n$" "the day's invoices by their date")
suite_sql_expect("SELECT IFNULL(DestinationDocumentID, 0) FROM docDocument WHERE DocumentID=${quote_invoice}" "\n0\n$"
                 "the invoice took its quotation's destination")
suite_sql_value(typed_at "SELECT DateDocument FROM docDocument WHERE DocumentID=${invoice}")

# 4. Its printed page opened from the ribbon.
suite_exec("print" --module 21 --open ${invoice} PrintDoc)
suite_expect_printed_page("${out}" "the invoice's page" "Folio: F ${next_folio}" "CONSTRUCCIONES DEL NORTE" "MAR-16"
                          "PIN-19")

# 5. A payment of the whole invoice recorded on its payments tab.
suite_exec("payment" --module 21 --open ${invoice} --set "frmPaymentNew.cboFinancialEntity=Caja general (Caja)"
           --set frmPaymentNew.txtAmount=4007.8
           --press frmPaymentNew.cmdOK OpenPayments NewPayment Save)
suite_sql_expect("SELECT TotalPaid, Balance FROM docDocument WHERE DocumentID=${invoice}" "\n4007\\.8\t0\n$"
                 "the invoice paid in full")
# Saved again, the invoice keeps the time of day it was typed at.
suite_sql_expect("SELECT DateDocument FROM docDocument WHERE DocumentID=${invoice}" "\n${typed_at}\n$"
                 "the invoice's time of day after its second save")

# 6. The invoice cancelled from its window with a reason; the clerk agrees to let its payment go.
suite_exec("cancel" --module 21 --open ${invoice} --set frmCancellationReason.cboCancellationReason=1
           --press frmCancellationReason.cmdOK --answer yes CancelDocument)
suite_expect("${out}${err}" "pagos asociados" "the payment's warning was expected")
suite_expect("${out}" "\\[frmCancellationReason\\] closed: pressed cmdOK" "the reason dialog was not confirmed")
suite_sql_expect("SELECT CancelledOn Is Not Null, CancellationReasonID FROM docDocument WHERE DocumentID=${invoice}"
                 "\n(-1|1)\t1\n$" "the invoice was not cancelled with reason 1")
# The rest of the day's documents stand.
suite_sql_expect("SELECT COUNT(*) FROM docDocument WHERE DocumentID IN (${quote_invoice}, ${order}) AND CancelledOn Is Null"
                 "\n2\n" "the day's other documents were touched")
