# On a new demo database, through `suite exec` as a user would: the register's received files are
# conciliated, then the opening balances of ACEROS Y TORNILLOS DE MEXICO are taken from its XML:
# 1,000 spread newest first leaves F 2050 open for 1,000 and F 2041 paid (its payment P 2050 is
# in neither tab). The dialog stores nothing.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_exec("exec ConciliateSATXML" --module 60 ConciliateSATXML)
suite_sql_expect("SELECT DocSATID, Serie, Folio, Total FROM docDocumentCFDiSAT WHERE DocSATID IN (3, 4) ORDER BY DocSATID"
                 "\n3\tF\t2041\t1392(\\.0+)?\n4\tA\t883\t" "the two received files were expected as rows 3 and 4")
suite_sql_value(documents "SELECT COUNT(*) FROM docDocument")

suite_exec("exec SaldosIniciales" --module 21 --set "frmSaldosIniciales.cboEntity=Recibidos"
           --set "frmSaldosIniciales.cboRecipient=ACEROS Y TORNILLOS DE MEXICO"
           --set "frmSaldosIniciales.txtIngresosMonto(1)=1000"
           --press "frmSaldosIniciales.cmdIngresosApplicarEnAutomatico(1)" --print "frmSaldosIniciales.lblTotal(1)"
           SaldosIniciales)
suite_expect("${out}"
             "^\\[frmSaldosIniciales\\] opened\nfrmSaldosIniciales\\.lblTotal\\(1\\)=1,000\\.00\n\\[frmSaldosIniciales\\] closed[^\n]*\n?$"
             "the dialog with the open 1,000.00, and nothing else, was expected")
suite_sql_expect("SELECT COUNT(*) FROM docDocumentCFDiSAT" "\n4\n?$" "the register was expected to hold 4 rows still")
suite_sql_expect("SELECT COUNT(*) FROM docDocument" "\n${documents}\n?$" "no document was expected to be written")
