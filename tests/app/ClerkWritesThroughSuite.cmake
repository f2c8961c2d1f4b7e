# A clerk's ordinary day on a new demo database, then what lies outside her writes. On a server she
# works as her own role (made with createuser, mapped with `user add`), whose rights are the list of
# what her commands write: quotation 3 copied and made an invoice, which she stamps against
# suite-test-provider on this machine and pays in full; an invoice she types with two lines and a
# discount, stamped and cancelled at the SAT. Then, through `sql` with her login and through psql
# with her login, writes no command of hers makes (the tables whose text the program runs, the data
# layer's column names, a key sequence, a row keyed at the top of the range, the log, the settings)
# are each refused and change nothing; the administrator's next save of an invoice stores what it
# stored before, and her next document and his take the next keys.
# On a file (no roles) the day alone is walked.
# Variables: SUITE (the program), WORK (a scratch folder), ON_SERVER.
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_clerk_login(eva)

# Fails the script unless the clerk's document `id` carries a stamp; sets `uuid` in the caller.
function(expect_stamped id)
  suite_sql_value(stamp "SELECT CFDIFolioFiscal FROM docDocumentCFD WHERE DocumentID=${id} AND CFDStatusID=3")
  if(NOT stamp MATCHES "^[0-9A-F-]+$")
    message(FATAL_ERROR "document ${id} was not stamped: ${stamp}")
  endif()
  set(uuid "${stamp}" PARENT_SCOPE)
endfunction()

# 1. Quotation 3 copied as a new one and made an invoice (7,134.00); stamped, then paid in full at
#    the till.
suite_exec("quotation copied" --module 20 --open 3 CopyToNewItem Save)
suite_sql_value(quote "SELECT MAX(DocumentID) FROM docDocument WHERE ModuleID=20")
suite_exec("quotation to invoice" --module 20 --open ${quote} --answer yes CopyToInvoice)
suite_sql_value(quoted "SELECT DocumentID FROM docDocument WHERE ModuleID=21 AND SourceDocumentID=${quote}")
suite_sql_expect("SELECT Total FROM docDocument WHERE DocumentID=${quoted}" "\n7134\n" "the quotation's invoice")
suite_with_provider_as_admin("stamping the quotation's invoice" "${SUITE}" --database "${db}" exec --module 21 --open ${quoted}
                    TimbrarCFDI)
suite_expect("${out}" "request: stamp\n" "the provider was not asked to stamp")
expect_stamped(${quoted})
suite_exec("payment" --module 21 --open ${quoted} --set "frmPaymentNew.cboFinancialEntity=Caja general (Caja)"
           --set frmPaymentNew.txtAmount=7134 --press frmPaymentNew.cmdOK OpenPayments NewPayment Save)
suite_sql_expect("SELECT TotalPaid, Balance FROM docDocument WHERE DocumentID=${quoted}" "\n7134\t0\n$"
                 "the stamped invoice was not paid in full")

# 2. An invoice typed with two lines, 10% off the first: 3 x 185.00 = 555.00 and 2 x 1,450.00 =
#    2,900.00 (3,455.00 before the discount); less 55.50, 3,399.50 plus 16% VAT (543.92): 3,943.42.
#    Stamped, then cancelled at the SAT.
suite_new_hand_invoice(typed DISCOUNT 10)
suite_sql_expect("SELECT SubTotal, TotalTax, Total FROM docDocument WHERE DocumentID=${typed}"
                 "\n3455\t543\\.92\t3943\\.42\n$" "the typed invoice with its discount")
suite_with_provider_as_admin("stamping the typed invoice" "${SUITE}" --database "${db}" exec --module 21 --open ${typed}
                    TimbrarCFDI)
expect_stamped(${typed})
suite_with_provider_as_admin("cancelling" "${SUITE}" --database "${db}" exec --module 21 --ids ${typed} --answer yes
                    --set frmCancellationReason.cboCancellationReason=1 --press frmCancellationReason.cmdOK
                    CancelMultipleDocument)
suite_expect("${out}" "request: cancel ${uuid}" "the SAT was not asked to cancel the typed invoice")
suite_sql_expect("SELECT d.CancelledOn Is Not Null, c.CFDCancelledStatusID FROM docDocument AS d INNER JOIN docDocumentCFD AS c ON c.DocumentID = d.DocumentID WHERE d.DocumentID=${typed}"
                 "\n(-1|1|True)\t3\n$" "the typed invoice was not cancelled at the SAT")
# The day's other invoice stands, stamped and paid.
suite_sql_expect("SELECT d.CancelledOn Is Null, d.Balance, c.CFDStatusID FROM docDocument AS d INNER JOIN docDocumentCFD AS c ON c.DocumentID = d.DocumentID WHERE d.DocumentID=${quoted}"
                 "\n(-1|1|True)\t0\t3\n$" "the paid invoice was touched")
if(NOT ON_SERVER)
  return()
endif()

# 3. Writes outside her list, by `sql` and by psql with her login: each refused, nothing changed.
#    What they would change, read by the administrator: the extra columns (whose SQL the editor
#    runs), the data layer's column names, the documents' key sequence, the log, the stamping's
#    address and the SQL text of the modules' extra fields and the addenda.
set(watched "SELECT (SELECT Count(*) FROM engDocumentExtraField) & '|' & (SELECT Count(*) FROM engModuleExtraField) & '|' & (SELECT Count(*) FROM engAddendaFieldRef) & '|' & (SELECT Count(*) FROM jetcolumnspelling WHERE spelling = 'Total') & '|' & (SELECT Count(*) FROM jetcolumnspelling WHERE spelling = 'SubTotal') & '|' & (SELECT Count(*) FROM engTableLog) & '|' & (SELECT [Value] FROM engParameter WHERE [Key]='CFDI_PAC_URL')")
suite_run("watched" --database "${admin}" sql "${watched}")
set(watched_before "${out}")
execute_process(COMMAND "${psql_program}" -X -At -h "${host}" ${as_owner} -d "${dbname}" -c
                        "SELECT last_value FROM docdocument_documentid_seq" OUTPUT_VARIABLE sequence_before)
# The log holds rows of her day: there is something to empty.
if(NOT watched_before MATCHES "\n[0-9]+\\|[0-9]+\\|[0-9]+\\|[1-9][0-9]*\\|[1-9][0-9]*\\|[1-9][0-9]*\\|")
  message(FATAL_ERROR "the watched rows are not there to be refused:\n${watched_before}")
endif()

set(refused "no le permite hacer este cambio")
foreach(statement
        "INSERT INTO engDocumentExtraField (ModuleID, FieldName, FieldCaption, ColType, ColEditType, ColPosition, ColWidth, SQLValueList) VALUES (21, 'Zona', 'Zona', 1, 1, 50, 1000, 'SELECT 1, ''a''')"
        "UPDATE engDocumentExtraField SET SQLValueList='SELECT 1, ''a'''"
        "UPDATE engModuleExtraField SET [SQL]='SELECT 1'"
        "UPDATE engAddendaFieldRef SET [SQL]='SELECT 1'"
        "UPDATE jetcolumnspelling SET spelling = 'SubTotal' WHERE relname = 'docdocument' AND attname = 'total'"
        "DELETE FROM jetcolumnspelling"
        "DELETE FROM engTableLog"
        "UPDATE engTableLog SET WhereText='nada'"
        "UPDATE engParameter SET [Value]='https://evil.example/' WHERE [Key]='CFDI_PAC_URL'")
  suite_sql_refused("${statement}" "${refused}")
endforeach()
# A sequence through `sql` as through psql.
execute_process(COMMAND "${SUITE}" --database "${db}" sql "SELECT setval('docdocument_documentid_seq', 2147483647)"
                RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE why)
message(STATUS "sql setval printed:\n${said}${why}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the clerk set the documents' key sequence through sql:\n${said}${why}")
endif()

# A row keyed at the top of the range (every later key is reserved above the highest stored, so
# one such row would stop every later save of its table): through `sql` as through psql, refused.
foreach(statement "INSERT INTO docDocument (DocumentID, ModuleID, Title) VALUES (2147483647, 21, 'tope')"
                  "INSERT INTO docDocumentItem (DocumentItemID, DocumentID) VALUES (2147483647, ${quote})")
  suite_sql_refused("${statement}" "La clave \"[Dd]ocument([Ii]tem)?[Ii][Dd]\" = 2147483647 de la tabla \"[Dd]oc[Dd]ocument([Ii]tem)?\" no la ha dado el servidor")
endforeach()

foreach(statement
        "INSERT INTO docdocument (documentid, moduleid, title) VALUES (2147483647, 21, 'tope')"
        "INSERT INTO docdocumentitem (documentitemid, documentid) VALUES (2147483647, ${quote})"
        "UPDATE docdocumentitem SET documentitemid = 2147483647 WHERE documentid = ${quote}")
  suite_psql_refused("${statement}" "no la ha dado el servidor")
endforeach()

foreach(statement
        "INSERT INTO engdocumentextrafield (moduleid, fieldname, fieldcaption, coltype, coledittype, colposition, colwidth, sqlvaluelist) VALUES (21, 'Zona', 'Zona', 1, 1, 50, 1000, 'SELECT 1, ''a''')"
        "UPDATE engmoduleextrafield SET sql = 'SELECT 1'"
        "UPDATE engaddendafieldref SET sql = 'SELECT 1'"
        "UPDATE jetcolumnspelling SET spelling = 'SubTotal' WHERE relname = 'docdocument' AND attname = 'total'"
        "SELECT setval(current_schema() || '.docdocument_documentid_seq', 2147483647)"
        "SELECT jetkeyscatchup('docdocument_documentid_seq'), setval('docdocument_documentid_seq', 2147483647)"
        "SELECT jetsynckey('docdocument_documentid_seq', 2147483647)"
        "DELETE FROM engtablelog"
        "TRUNCATE engtablelog"
        "UPDATE engtablelog SET wheretext = 'nada'"
        "UPDATE engparameter SET value = 'https://evil.example/' WHERE key = 'CFDI_PAC_URL'"
        "INSERT INTO enguserlogin (login, userid) VALUES ('intrusa', 1)")
  execute_process(COMMAND "${psql_program}" -X -v ON_ERROR_STOP=1 -h "${host}" -U "${clerk}" -d "${dbname}"
                          -c "${statement}" RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE why)
  message(STATUS "psql ${statement} printed:\n${said}${why}")
  if(rc EQUAL 0 AND NOT statement MATCHES "jetsynckey")
    message(FATAL_ERROR "psql as the clerk was not refused: ${statement}\n${said}")
  endif()
endforeach()

suite_run("keys at the top" --database "${admin}" sql
          "SELECT (SELECT Count(*) FROM docDocument WHERE DocumentID=2147483647) & '|' & (SELECT Count(*) FROM docDocumentItem WHERE DocumentItemID=2147483647)")
suite_expect("${out}" "\n0\\|0\n" "a row keyed at the top of the range was stored")
suite_run("watched" --database "${admin}" sql "${watched}")
if(NOT out STREQUAL watched_before)
  message(FATAL_ERROR "a refused write changed the database:\n${watched_before}\n${out}")
endif()
execute_process(COMMAND "${psql_program}" -X -At -h "${host}" ${as_owner} -d "${dbname}" -c
                        "SELECT last_value FROM docdocument_documentid_seq" OUTPUT_VARIABLE sequence_after)
if(NOT sequence_after STREQUAL sequence_before OR NOT sequence_after MATCHES "^[0-9]+\n$")
  message(FATAL_ERROR "the documents' key sequence moved: ${sequence_before} -> ${sequence_after}")
endif()

# 4. The administrator's next save of F 1 (its title alone) stores its amounts as they were, and the
#    clerk's next document takes the next key.
suite_sql_value(first "SELECT DocumentID FROM docDocument WHERE ModuleID=21 AND FolioPrefix='F' AND Folio='1'")
suite_run("F 1's amounts" --database "${admin}" sql "SELECT SubTotal, Total FROM docDocument WHERE DocumentID=${first}")
set(amounts "${out}")
set(db_clerk "${db}")
set(db "${admin}")
suite_exec("title of F 1" --module 21 --open ${first} --set "ucGeneral.txtTitle=Revisada" Save)
suite_sql_expect("SELECT Title FROM docDocument WHERE DocumentID=${first}" "\nRevisada\n$" "F 1's title")
suite_run("F 1's amounts" --database "${admin}" sql "SELECT SubTotal, Total FROM docDocument WHERE DocumentID=${first}")
if(NOT out STREQUAL amounts)
  message(FATAL_ERROR "F 1's save changed its amounts:\n${amounts}\n${out}")
endif()
set(db "${db_clerk}")
suite_exec("another quotation" --module 20 --open 3 CopyToNewItem Save)
suite_sql_expect("SELECT MAX(DocumentID) < 1000 FROM docDocument" "\n(-1|1|True)\n$" "the next key")
# The administrator's next document as well.
suite_sql_value(hers "SELECT MAX(DocumentID) FROM docDocument")
set(db "${admin}")
suite_exec("the administrator's quotation" --module 20 --open 3 CopyToNewItem Save)
suite_sql_expect("SELECT MAX(DocumentID) > ${hers} AND MAX(DocumentID) < 1000 FROM docDocument" "\n(-1|1|True)\n$"
                 "the administrator's next key")
