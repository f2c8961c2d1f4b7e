# On a new demo database, the document window's editor as a user meets it through `suite exec`:
# what the load shows, the live totals, cell edits, the global discount's refusal, the customer's
# record, the delivery badge, the in-grid search, the CFDi payment warning, a caption and extra line
# columns set up by the company, the payment agenda, the payment terms mailed and the customer's
# addenda entry. Changes answered No at the close leave the database as it was.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
# What the demo holds now: the changes answered No below must leave it so.
suite_sql_value(demo_documents "SELECT COUNT(*) FROM docDocument")
set(unchanged_count "^COUNT\\(\\*\\)\n${demo_documents}\n")

# The editor opens on the stored invoice without a message.
suite_exec("open invoice 6" --module 21 --open 6 OpenGeneral)
if(NOT out STREQUAL "")
  message(FATAL_ERROR "opening invoice 6 printed:\n${out}${err}")
endif()

# The load: customer, a line, the caption with its series and folio (no key), the document it was
# made from by its folio; a new invoice's legend.
suite_exec("load" --module 21 --open 6 --print ucGeneral.cboBusinessEntity --print "ucGeneral.jgdItems[2].Description"
           --print Window.Caption --print ucGeneral.lblSourceDocument OpenGeneral)
suite_expect("${out}" "ucGeneral.cboBusinessEntity=CONSTRUCCIONES DEL NORTE\nucGeneral.jgdItems\\[2\\].Description=Cable THW calibre 12\nWindow.Caption=Factura No.1 \\(Serie F\\)\nucGeneral.lblSourceDocument=Origen: Entrega R1\n"
             "the load of invoice 6")
suite_exec("new legend" --module 21 --new --print ucGeneral.txtLegend OpenGeneral)
suite_expect("${out}" "ucGeneral.txtLegend=PAGO EN UNA SOLA EXHIBICION\n" "the legend of a new invoice")

# Live totals of the counter sale, kit line included, as stored.
suite_exec("totals" --module 21 --open 7 --print ucGeneral.lblSubTotal --print ucGeneral.lblTax --print ucGeneral.lblTotal
           OpenGeneral)
suite_expect("${out}" "ucGeneral.lblSubTotal=\\$795\\.00\nucGeneral.lblTax=\\$127\\.20\nucGeneral.lblTotal=\\$922\\.20\n"
             "the totals of invoice 7")
suite_sql_expect("SELECT SubTotal, TotalTax, Total FROM docDocument WHERE DocumentID=7" "\n795\t127\\.2\t922\\.2\n"
                 "the stored totals of invoice 7")

# A product typed into a new line: its unit, list price and the total; the close answered No.
suite_exec("product in a line" --module 21 --new --set "ucGeneral.cboBusinessEntity=Construcciones del Norte"
           --set "ucGeneral.jgdItems[new].ProductKey=TOR-112" --print "ucGeneral.jgdItems[1].Unit"
           --print "ucGeneral.jgdItems[1].UnitPrice" --print ucGeneral.lblTotal --answer no OpenGeneral)
suite_expect("${out}" "ucGeneral.jgdItems\\[1\\].Unit=CAJ\nucGeneral.jgdItems\\[1\\].UnitPrice=120\\.00\nucGeneral.lblTotal=\\$139\\.20\nNueva factura: ¿Desea guardar los cambios\\?"
             "TOR-112 in a new invoice")

# A quantity edited: line and document totals recomputed, nothing stored.
suite_exec("quantity" --module 21 --open 7 --set "ucGeneral.jgdItems[1].Quantity=3" --print "ucGeneral.jgdItems[1].Total"
           --print ucGeneral.lblTotal --answer no OpenGeneral)
suite_expect("${out}" "ucGeneral.jgdItems\\[1\\].Total=555\\.00\nucGeneral.lblTotal=\\$1,136\\.80\n" "the edited quantity")

# A line discount of 16 %: shown as a percentage, the total discounted, nothing stored.
suite_exec("line discount" --module 21 --open 6 --set "ucGeneral.jgdItems[1].DiscountPerc=16"
           --print "ucGeneral.jgdItems[1].DiscountPerc" --print ucGeneral.lblTotal --answer no OpenGeneral)
suite_expect("${out}" "ucGeneral.jgdItems\\[1\\].DiscountPerc=16\\.00%\nucGeneral.lblTotal=\\$6,261\\.68\n"
             "the line discount")

# The in-grid search: "torn" typed in a new line (no Return) and the wood screws picked from its list.
suite_exec("search" --module 21 --open 7 --type "ucGeneral.jgdItems[new].Description=torn"
           --set "ucGeneral.lstSearch=Tornillo para madera 1 1/2 pulg. (caja con 100)"
           --print "ucGeneral.jgdItems[4].ProductKey" --print ucGeneral.lblTotal --answer no OpenGeneral)
suite_expect("${out}" "ucGeneral.jgdItems\\[4\\].ProductKey=TOR-112\nucGeneral.lblTotal=\\$1,061\\.40\n" "the in-grid search")

# A global discount above 100 % is refused.
suite_exec("global discount" --module 21 --open 7 --press ucGeneral.cmdGlobalDiscountPerc --input 150 OpenGeneral)
suite_expect("${out}" "Documento: El descuento global no puede ser mayor que 100%\\." "the refusal of 150 %")

suite_sql_expect("SELECT DocumentID, Quantity, DiscountPerc FROM docDocumentItem WHERE DocumentID IN (6, 7) ORDER BY DocumentItemID"
                 "\n6\t20\t0\n6\t100\t0\n7\t2\t0\n7\t3\t0\n7\t1\t0\n$" "the lines answered No were changed")
suite_sql_expect("SELECT DiscountGlobalPerc FROM docDocument WHERE DocumentID=7" "\n0\n" "the global discount was stored")
suite_sql_expect("SELECT COUNT(*) FROM docDocument" "${unchanged_count}" "a document was written")

# The customer's record view.
suite_exec("customer" --module 21 --open 6 OpenCustomer)
suite_expect("${out}" "\\[frmCustomer\\] opened" "the customer's record view")

# The CFDi 3.3 invoice F 1 with form of payment 99 warns that its payment complement is pending.
suite_sql_expect("SELECT Anexo20Ver, FormaPago FROM docDocumentCFD WHERE DocumentID=6" "\n3\\.3\t99\n"
                 "invoice 6 was expected CFDi 3.3 with form of payment 99")
suite_exec("payment warning" --module 21 --open 6 --print ucGeneral.lblAdvertenciaComplementoDePago
           --print ucGeneral.cboFormaDePago --print ucGeneral.cboPaymentCondition OpenGeneral)
suite_expect("${out}" "=Pendiente generar complemento de recepción de pago\nucGeneral.cboFormaDePago=99 - Por definir\nucGeneral.cboPaymentCondition=PPD - Pago en parcialidades o diferido\n"
             "the pending payment complement")

# The order's delivery badge follows its deliveries (a remisión line lowered: partly delivered);
# opening writes nothing.
suite_run("sql" --database "${db}" sql "UPDATE docDocumentItem SET Quantity=60 WHERE DocumentItemID=18")
suite_exec("delivery badge" --module 158 --open 4 --print ucGeneral.lblStatusDelivered OpenGeneral)
suite_expect("${out}" "ucGeneral.lblStatusDelivered=Entregado Parcial\n" "the delivery badge of order 4")
suite_sql_expect("SELECT StatusDeliveryID FROM docDocument WHERE DocumentID=4" "\n1\n" "opening order 4 wrote its status")
# With a quantity pending on order 4, a new delivery of its customer takes the order's lines (the
# customer's other open orders, P 2 and P 3, set aside so that order 4 is the only one).
suite_run("sql" --database "${db}" sql
          "UPDATE docDocument SET DeletedOn='2024-01-01 00:00:00' WHERE ModuleID=158 AND FolioPrefix='P' AND Folio IN ('2', '3')")
suite_exec("delivery of an order" --module 22 --new --set "ucGeneral.cboBusinessEntity=CONSTRUCCIONES DEL NORTE"
           --print ucGeneral.txtTitle --print "ucGeneral.jgdItems[1].Description" --print "ucGeneral.jgdItems[1].Quantity"
           OpenGeneral)
suite_expect("${out}" "ucGeneral.txtTitle=Entrega de Pedido No.1\nucGeneral.jgdItems\\[1\\].Description=Cable THW calibre 12\nucGeneral.jgdItems\\[1\\].Quantity=40\nNueva remisión: ¿Desea guardar los cambios\\?"
             "the delivery of order 4")
suite_sql_expect("SELECT COUNT(*) FROM docDocument" "${unchanged_count}" "a document was written")

# The demo names its invoices' second custom field "Obra" and has two extra line columns: the
# window follows.
suite_sql_expect("SELECT FieldName FROM engDocumentExtraField WHERE ModuleID=21 ORDER BY ColPosition"
                 "\nAlias\nProductStatus\n$" "the demo's two extra line columns")
suite_exec("caption and extra columns" --module 21 --open 6 --print ucGeneral.lblCustom2
           --print "ucGeneral.jgdItems[1].Alias" --print "ucGeneral.jgdItems[1].ProductStatus" OpenGeneral)
suite_expect("${out}" "ucGeneral.lblCustom2=Obra\nucGeneral.jgdItems\\[1\\].Alias=\nucGeneral.jgdItems\\[1\\].ProductStatus=\n"
             "the custom caption and the extra columns")

# The payment agenda opens over the invoice; cancelled, it stores nothing.
suite_exec("payment agenda" --module 21 --open 6 --press frmPaymentsAgenda.cmdCancel OpenPaymentsAgenda)
suite_expect("${out}" "\\[frmPaymentsAgenda\\] opened\n\\[frmPaymentsAgenda\\] closed: pressed cmdCancel\n" "the payment agenda")
suite_sql_expect("SELECT COUNT(*) FROM docDocumentPaymentAgenda WHERE DocumentID=6" "\n0\n" "the cancelled agenda stored rows")

# The payment terms mailed: the demo's invoices send their commercial terms, and invoice 6's term
# (30 days' credit) has the template the demo wrote beside the database. The message waits in the
# outbox and the invoice is marked sent.
file(REMOVE_RECURSE "$ENV{XDG_DATA_HOME}/documents/outbox")
suite_exec("payment terms" --module 21 --open 6 --set frmMail.txtTo=obra@example.mx --press frmMail.cmdSend SendPaymentTerms)
suite_expect("${out}" "\\[frmMail\\] opened\n\\[mail\\] obra@example\\.mx[^\n]*\n\\[frmMail\\] closed: pressed cmdSend\n"
             "the payment terms' mail")
suite_sql_expect("SELECT PaymentTermSent FROM docDocument WHERE DocumentID=6" "\n-1\n" "invoice 6 was not marked sent")
file(GLOB outbox "$ENV{XDG_DATA_HOME}/documents/outbox/*.eml")
list(LENGTH outbox mails)
if(NOT mails EQUAL 1)
  message(FATAL_ERROR "one message was expected in the outbox: ${outbox}")
endif()
# The demo's template merged with F 1: its number, customer and total (7,134.00).
file(READ "${outbox}" mail)
suite_expect("${mail}" "documento=?[\r\n]* F1 del [0-9/]+, CONSTRUCCIONES DEL NORTE\\.[\r\n]+Total: 7134\\.00 MXN, a pagar en:"
             "the mail does not carry F 1's commercial terms")

# The customer's addenda has a header field: "Addenda" opens the entry over invoice 6, and
# cancelled it stores nothing.
suite_exec("addenda" --module 21 --open 6 Addenda)
suite_expect("${out}" "^\\[frmAddenda\\] opened\n\\[frmAddenda\\] closed: cancelled\n$" "the addenda entry")
suite_sql_expect("SELECT COUNT(*) FROM orgAddendaValor" "\n0\n" "the cancelled addenda entry stored values")
