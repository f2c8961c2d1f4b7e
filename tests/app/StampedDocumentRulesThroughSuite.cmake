# A clerk's day on a new demo database with the stamped documents' rules in the database itself:
# quotation 3 becomes an invoice that she pays in full; an invoice she types with two lines and a
# discount is stamped against suite-test-provider on this machine. Through `sql` (and on a server
# through psql with her own login) taking the stamp back, deleting the stamped invoice, and on a
# server changing the stamping settings, are refused with the database's reason and change
# nothing; the invoice is then cancelled at the SAT, and the cancellation cannot be undone.
# On a server she works as her own role, made with createuser and mapped with `user add`.
# Variables: SUITE (the program), WORK (a scratch folder), ON_SERVER.
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_clerk_login(ana)

# 1. Quotation 3 (invoiced as F 1 through its order) copied as a new one, and the copy to invoice
#    (7,134.00), 1,000.00 of it paid at the till.
suite_exec("quotation copied" --module 20 --open 3 CopyToNewItem Save)
suite_sql_value(quote "SELECT MAX(DocumentID) FROM docDocument WHERE ModuleID=20")
suite_exec("quotation to invoice" --module 20 --open ${quote} --answer yes CopyToInvoice)
suite_sql_value(quoted "SELECT DocumentID FROM docDocument WHERE ModuleID=21 AND SourceDocumentID=${quote}")
suite_sql_expect("SELECT Total FROM docDocument WHERE DocumentID=${quoted}" "\n7134\n" "the quotation's invoice")
suite_exec("payment" --module 21 --open ${quoted} --set "frmPaymentNew.cboFinancialEntity=Caja general (Caja)"
           --set frmPaymentNew.txtAmount=1000 --press frmPaymentNew.cmdOK OpenPayments NewPayment Save)
suite_sql_expect("SELECT TotalPaid, Balance FROM docDocument WHERE DocumentID=${quoted}" "\n1000\t6134\n$"
                 "the invoice was not paid in part")

# 2. An invoice typed with two lines, 10% off the first: 3 x 185.00 - 10% = 499.50, 2 x 1,450.00 =
#    2,900.00; 3,399.50 plus 16% VAT (543.92): 3,943.42. Stamped.
suite_new_hand_invoice(invoice DISCOUNT 10)
suite_sql_expect("SELECT TotalTax, Total FROM docDocument WHERE DocumentID=${invoice}" "\n543\\.92\t3943\\.42\n$"
                 "the typed invoice with its discount")
suite_with_provider_as_admin("stamping" "${SUITE}" --database "${db}" exec --module 21 --open ${invoice} TimbrarCFDI)
suite_expect("${out}" "request: stamp\n" "the provider was not asked to stamp")
suite_sql_value(uuid "SELECT CFDIFolioFiscal FROM docDocumentCFD WHERE DocumentID=${invoice} AND CFDStatusID=3")
if(NOT uuid MATCHES "^[0-9A-F-]+$")
  message(FATAL_ERROR "the typed invoice was not stamped: ${uuid}")
endif()

# 3. What would take the stamp back or delete the stamped invoice, refused by the database.
set(record "SELECT c.CFDStatusID, c.CFDIFolioFiscal, c.CFDCancelledStatusID, d.DeletedOn Is Null AS Live, (SELECT Count(*) FROM docDocumentCFDiSAT AS r WHERE r.UUID = c.CFDIFolioFiscal) AS Registered FROM docDocument AS d INNER JOIN docDocumentCFD AS c ON c.DocumentID = d.DocumentID WHERE d.DocumentID=${invoice}")
suite_run("the stamped invoice" --database "${db}" sql "${record}")
set(before "${out}")
suite_expect("${before}" "\n3\t${uuid}\t0\t(-1|1|True)\t1\n$" "the stamped invoice's record")
# Fails the script unless the stamped invoice's record is still `before`.
function(expect_record_kept why)
  execute_process(COMMAND "${SUITE}" --database "${admin}" sql "${record}" OUTPUT_VARIABLE now)
  if(NOT now STREQUAL before)
    message(FATAL_ERROR "${why}:\n${before}\n${now}")
  endif()
endfunction()
suite_sql_refused("UPDATE docDocumentCFD SET CFDStatusID=0 WHERE DocumentID=${invoice}" "El documento está timbrado")
suite_sql_refused("UPDATE docDocumentCFD SET CFDIFolioFiscal=Null, CFDStatusID=-1 WHERE DocumentID=${invoice}"
                  "El documento está timbrado")
suite_sql_refused("DELETE FROM docDocumentCFD WHERE DocumentID=${invoice}" "No se pueden suprimir documentos timbrados")
suite_sql_refused("UPDATE docDocument SET DeletedOn='2026-01-05 10:00:00' WHERE DocumentID=${invoice}"
                  "No se pueden suprimir documentos timbrados")
suite_sql_refused("DELETE FROM docDocumentCFDiSAT WHERE UUID='${uuid}'" "El registro del SAT guarda el timbre")
expect_record_kept("a refused change changed the stamped invoice")

# 3b. The stamped invoice kept whole: its key, amounts, lines, taxes (543.92: 16 % of 3,399.50) and
#     every column of its stamp; and a stamp written as a bare status on the quotation's invoice,
#     never stamped. Each refused, every row as it was.
set(whole "SELECT d.DocumentID & '|' & d.Total & '|' & d.SubTotal & '|' & d.BusinessEntityID & '|' & (SELECT Count(*) & '/' & Sum(i.UnitPrice) & '/' & Sum(i.Quantity) FROM docDocumentItem AS i WHERE i.DocumentID = d.DocumentID) & '|' & c.CFDFileXML & '|' & c.CFDIFolioFiscal & '|' & c.CFDIFechaCertificacion & '|' & c.RFC & '|' & c.CFDStatusID & '|' & (SELECT t.IVA_T FROM docDocumentTax AS t WHERE t.DocumentID = d.DocumentID) & '|' & (SELECT Count(*) & '/' & Sum(x.Amount) FROM docDocumentTaxDetail AS x WHERE x.DocumentID = d.DocumentID) FROM docDocument AS d INNER JOIN docDocumentCFD AS c ON c.DocumentID = d.DocumentID WHERE d.DocumentID IN (${invoice}, ${quoted}) ORDER BY d.DocumentID")
execute_process(COMMAND "${SUITE}" --database "${admin}" sql "${whole}" OUTPUT_VARIABLE whole_before)
message(STATUS "the two invoices:\n${whole_before}")
if(NOT whole_before MATCHES "\n${invoice}\\|3943\\.42\\|3455\\|[0-9]+\\|2/1635(\\.0)?/5(\\.0)?\\|[^|\n]+\\|${uuid}\\|[^|\n]+\\|[^|\n]+\\|3\\|543\\.92\\|1/543\\.92\n")
  message(FATAL_ERROR "the stamped invoice before the attempts:\n${whole_before}")
endif()
function(expect_whole_kept why)
  execute_process(COMMAND "${SUITE}" --database "${admin}" sql "${whole}" OUTPUT_VARIABLE now)
  if(NOT now STREQUAL whole_before)
    message(FATAL_ERROR "${why}:\n${whole_before}\n${now}")
  endif()
endfunction()
math(EXPR rekeyed "${invoice} + 90000")
suite_sql_refused("UPDATE docDocument SET DocumentID=${rekeyed} WHERE DocumentID=${invoice}" "La clave de un documento")
suite_sql_refused("UPDATE docDocument SET Total=1 WHERE DocumentID=${invoice}" "sus importes")
suite_sql_refused("UPDATE docDocumentItem SET UnitPrice=1 WHERE DocumentID=${invoice}" "sus líneas")
suite_sql_refused("UPDATE docDocumentTax SET IVA_T=1 WHERE DocumentID=${invoice}" "sus impuestos")
suite_sql_refused("DELETE FROM docDocumentTaxDetail WHERE DocumentID=${invoice}" "sus impuestos")
suite_sql_refused("INSERT INTO docDocumentItem (DocumentID, Quantity, UnitPrice) VALUES (${invoice}, 1, 1)"
                  "sus líneas")
suite_sql_refused("DELETE FROM docDocumentItem WHERE DocumentID=${invoice}" "sus líneas|no le permite hacer este cambio")
suite_sql_refused("UPDATE docDocumentCFD SET CFDFileXML='/tmp/otro.xml' WHERE DocumentID=${invoice}"
                  "los datos de su timbre")
suite_sql_refused("UPDATE docDocumentCFD SET CFDIFolioFiscal='5F2A1C3E-0000-4000-8000-0000000000FF' WHERE DocumentID=${invoice}"
                  "El documento está timbrado")
suite_sql_value(quoted_rows "SELECT Count(*) FROM docDocumentCFD WHERE DocumentID=${quoted}")
if(quoted_rows EQUAL 0)
  set(bare_stamp "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, CFDIFolioFiscal) VALUES (${quoted}, 0, 3, '5F2A1C3E-0000-4000-8000-00000000ABCD')")
else()
  set(bare_stamp "UPDATE docDocumentCFD SET CFDStatusID=3, CFDIFolioFiscal='5F2A1C3E-0000-4000-8000-00000000ABCD' WHERE DocumentID=${quoted}")
  suite_sql_refused("UPDATE docDocumentCFD SET CFDStatusID=3 WHERE DocumentID=${quoted}"
                    "Un CFDi se marca timbrado solo con su timbre")
endif()
suite_sql_refused("${bare_stamp}" "Un CFDi se marca timbrado solo con su timbre")
if(NOT ON_SERVER)
  # On a file, a REPLACE deletes the row it conflicts with without running the delete rules.
  suite_sql_refused("REPLACE INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID) VALUES (${invoice}, 0, 0)"
                    "No se pueden suprimir documentos timbrados")
  suite_sql_refused("REPLACE INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID) VALUES (${invoice}, 21, 5, 1)"
                    "No se pueden suprimir documentos timbrados")
endif()
expect_whole_kept("a refused change rewrote the stamped invoice")
expect_record_kept("a refused change changed the stamped invoice")

# 4. On a server, the settings are the administrator's: her role writes none of them, whatever
#    client she uses, and the stamped invoice's row keeps its stamp there too.
if(ON_SERVER)
  set(settings "SELECT (SELECT [Value] FROM engParameter WHERE [Key]='CFDI_PAC_URL') & '|' & (SELECT Count(*) FROM engParameter) & '|' & (SELECT RutaXMLEmitidos & '|' & CSDPasswordFile FROM orgBusinessEntityCFD WHERE BusinessEntityID=1)")
  suite_run("settings" --database "${admin}" sql "${settings}")
  set(settings_before "${out}")
  set(no_right "no le permite hacer este cambio")
  suite_sql_refused("UPDATE engParameter SET [Value]='https://otro.example.mx/timbrar' WHERE [Key]='CFDI_PAC_URL'" "${no_right}")
  suite_sql_refused("INSERT INTO engParameter ([Key], [Value]) VALUES ('CFDI_PAC_TIMEOUT', '1')" "${no_right}")
  suite_sql_refused("DELETE FROM engParameter WHERE [Key]='CFDI_PAC_URL'" "${no_right}")
  suite_sql_refused("UPDATE orgBusinessEntityCFD SET RutaXMLEmitidos='/tmp' WHERE BusinessEntityID=1" "${no_right}")
  suite_sql_refused("UPDATE engModuleParameter SET [Value]='0' WHERE ParameterKey='FolioMandatory'" "${no_right}")
  suite_sql_refused("UPDATE docDocumentCFDiSAT SET RFCReceptor='XAXX010101000' WHERE UUID='${uuid}'" "${no_right}")
  # psql with her login: refused by the server's rights, its policies and the stamped rows' rules.
  suite_psql_refused("UPDATE engparameter SET value = 'https://otro.example.mx/timbrar' WHERE key = 'CFDI_PAC_URL'"
               "row-level security policy for table \"engparameter\"")
  suite_psql_refused("UPDATE orgbusinessentitycfd SET csdpasswordfile = '/tmp/clave' WHERE businessentityid = 1"
               "permission denied for table orgbusinessentitycfd")
  suite_psql_refused("UPDATE docdocumentcfd SET cfdstatusid = 0 WHERE documentid = ${invoice}" "El documento está timbrado")
  suite_psql_refused("DELETE FROM docdocumentcfd WHERE documentid = ${invoice}" "No se pueden suprimir documentos timbrados")
  suite_psql_refused("ALTER TABLE docdocumentcfd DISABLE TRIGGER USER" "must be owner of table docdocumentcfd")
  # Her session's own docdocument, read before the schema's by her statements: the invoice a
  # supplier's, whose received stamp the rules would let go. The rules read the schema's table.
  function(psql_script_refused script told)
    execute_process(COMMAND "${psql_program}" -X -v ON_ERROR_STOP=1 -h "${host}" -U "${clerk}" -d "${dbname}"
                    RESULT_VARIABLE rc INPUT_FILE "${script}" OUTPUT_VARIABLE said ERROR_VARIABLE why)
    message(STATUS "psql script printed:\n${said}${why}")
    if(rc EQUAL 0 OR NOT why MATCHES "${told}")
      message(FATAL_ERROR "psql as the clerk was not refused with \"${told}\" (exit ${rc})\n${why}")
    endif()
  endfunction()
  file(WRITE "${WORK}/unstamp.sql"
       "CREATE TEMP TABLE docdocument (documentid integer, docrecipientid integer);\n"
       "INSERT INTO docdocument VALUES (${invoice}, 2);\n"
       "UPDATE public.docdocumentcfd SET cfdstatusid = 0, cfdifoliofiscal = NULL WHERE documentid = ${invoice};\n")
  psql_script_refused("${WORK}/unstamp.sql" "El documento está timbrado")
  suite_psql_refused("UPDATE docdocument SET documentid = ${rekeyed} WHERE documentid = ${invoice}" "La clave de un documento")
  suite_psql_refused("UPDATE docdocument SET total = 1 WHERE documentid = ${invoice}" "sus importes")
  suite_psql_refused("UPDATE docdocumentitem SET unitprice = 1 WHERE documentid = ${invoice}" "sus líneas")
  suite_psql_refused("UPDATE docdocumentcfd SET cfdfilexml = '/tmp/otro.xml' WHERE documentid = ${invoice}"
               "los datos de su timbre")
  string(REPLACE "[" "" bare_native "${bare_stamp}")
  string(REPLACE "]" "" bare_native "${bare_native}")
  suite_psql_refused("${bare_native}" "Un CFDi se marca timbrado solo con su timbre")
  expect_whole_kept("psql rewrote the stamped invoice")
  suite_run("settings" --database "${admin}" sql "${settings}")
  if(NOT out STREQUAL settings_before)
    message(FATAL_ERROR "the clerk changed the settings:\n${settings_before}\n${out}")
  endif()
  expect_record_kept("psql changed the stamped invoice")
endif()

# 4b. What stays open on a stamped invoice: its title edited in its window; the quotation's
#     invoice, made by conversion and paid in part, stamped, its title edited, and the rest
#     (6,134.00) paid.
suite_exec("title of the stamped invoice" --module 21 --open ${invoice} --set "ucGeneral.txtTitle=Obra norte" Save)
suite_sql_expect("SELECT Title, Total FROM docDocument WHERE DocumentID=${invoice}" "\nObra norte\t3943\\.42\n$"
                 "the stamped invoice's title was not saved")
expect_whole_kept("the window's save rewrote the stamped invoice")
suite_with_provider_as_admin("stamping the converted invoice" "${SUITE}" --database "${db}" exec --module 21 --open ${quoted}
                    TimbrarCFDI)
suite_sql_expect("SELECT CFDStatusID FROM docDocumentCFD WHERE DocumentID=${quoted}" "\n3\n$"
                 "the converted invoice was not stamped")
suite_exec("title of the converted invoice" --module 21 --open ${quoted} --set "ucGeneral.txtTitle=Cotización 3" Save)
suite_exec("the rest paid" --module 21 --open ${quoted} --set "frmPaymentNew.cboFinancialEntity=Caja general (Caja)"
           --set frmPaymentNew.txtAmount=6134 --press frmPaymentNew.cmdOK OpenPayments NewPayment Save)
suite_sql_expect("SELECT Title, Total, TotalPaid, Balance FROM docDocument WHERE DocumentID=${quoted}"
                 "\nCotización 3\t7134\t7134\t0\n$" "the converted invoice's title or its payment was not saved")

# 5. Cancelled at the SAT (reason 1), the question answered yes; the cancellation then holds.
suite_with_provider_as_admin("cancelling" "${SUITE}" --database "${db}" exec --module 21 --ids ${invoice} --answer yes
                    --set frmCancellationReason.cboCancellationReason=1 --press frmCancellationReason.cmdOK
                    CancelMultipleDocument)
suite_expect("${out}" "request: cancel ${uuid}" "the SAT was not asked to cancel the invoice")
suite_sql_expect("SELECT d.CancelledOn Is Not Null, c.CFDStatusID, c.CFDCancelledStatusID FROM docDocument AS d INNER JOIN docDocumentCFD AS c ON c.DocumentID = d.DocumentID WHERE d.DocumentID=${invoice}"
                 "\n(-1|1|True)\t3\t3\n" "the invoice was not cancelled at the SAT")
suite_sql_refused("UPDATE docDocumentCFD SET CFDCancelledStatusID=0 WHERE DocumentID=${invoice}"
                  "La cancelación del CFDi ante el SAT no se puede deshacer")
