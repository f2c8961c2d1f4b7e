# On a new demo database, through `suite exec` as a user would: the issued files are conciliated
# into the register, then the opening balance of CONSTRUCCIONES DEL NORTE is generated from its
# invoice FD 101 (5,481.00): 1,481.00 left open, so the invoice becomes a document paid 4,000.00
# by one "Saldos iniciales" collection.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_exec("exec ConciliateSATXML ConciliateSATXMLEmitidos" --module 60 ConciliateSATXML ConciliateSATXMLEmitidos)
suite_sql_expect("SELECT COUNT(*) FROM docDocumentCFDiSAT WHERE XMLFileName='FD-A-101.xml' AND DocumentID=0"
                 "\n1\n?$" "the issued invoice FD 101 was expected in the register, unlinked")

suite_exec("exec SaldosIniciales" --module 21 --set "frmSaldosIniciales.cboEntity=Emitidos"
           --set "frmSaldosIniciales.cboRecipient=CONSTRUCCIONES DEL NORTE"
           --set "frmSaldosIniciales.txtIngresosMonto(1)=1481"
           --press "frmSaldosIniciales.cmdIngresosApplicarEnAutomatico(1)" --press frmSaldosIniciales.cmdGenerate
           --press frmSaldosInicialesParametros.cmdOk SaldosIniciales)
suite_expect("${out}" "Saldos iniciales: Elementos generados: [^\n]*\r?\n\r?\n[0-9]+ Empresa\\(s\\)\r?\n1 Documento\\(s\\)\r?\n1 Cobro\\(s\\)"
             "the summary with one document and one collection was expected")

suite_sql_expect("SELECT ModuleID, Total, TotalPaid, Balance FROM docDocument WHERE DocumentID=(SELECT DocumentID FROM docDocumentCFDiSAT WHERE XMLFileName='FD-A-101.xml')"
                 "\n21\t5481(\\.0+)?\t4000(\\.0+)?\t1481(\\.0+)?\n?$"
                 "the invoice was expected in module 21 for 5,481.00, paid 4,000.00 and open 1,481.00")
suite_sql_expect("SELECT ModuleID, DocumentTypeID, Amount FROM docFinancialOperation WHERE Description='Saldos iniciales'"
                 "\n248\t31\t4000(\\.0+)?\n?$" "one collection of 4,000.00 was expected")
suite_sql_expect("SELECT p.Amount, p.AmountPaidCurrency FROM docDocumentPayment p INNER JOIN docFinancialOperation o ON p.FinancialOperationID = o.FinancialOperationID WHERE o.Description='Saldos iniciales'"
                 "\n4000(\\.0+)?\t4000(\\.0+)?\n?$" "one payment row of 4,000.00 was expected")
