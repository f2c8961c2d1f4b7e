# On a new demo database, through `suite exec` as a user of the SAT register's list would: the
# demo's received invoice F 2050 (4,408.00 "MXN") paid in cash by the suite's user goes on his
# expense verification list, whose total shows it in national currency.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_run("sql" --database "${db}" sql
          "SELECT DocSATID FROM docDocumentCFDiSAT WHERE TipoEmisionID=0 AND RFCEmisor='ATM950301PQ5' AND TipoComprobante LIKE 'I%' AND DeletedOn IS NULL")
if(NOT out MATCHES "([0-9]+)\n?$")
  message(FATAL_ERROR "the received invoice was expected in the register:\n${out}")
endif()
set(row "${CMAKE_MATCH_1}")

suite_exec("exec AbrirGastosPorResponsable" --module 60 --ids ${row}
           --set "frmGastoPorComprobarPago.cboMetodoDePago=Efectivo" --press frmGastoPorComprobarPago.cmdOK
           --print frmGastosPorResponsable.lblTotal AbrirGastosPorResponsable)
if("${out}${err}" MATCHES "Comando desconocido")
  message(FATAL_ERROR "the command was not offered")
endif()
suite_expect("${out}"
             "\\[frmGastoPorComprobarPago\\] opened\n\\[frmGastoPorComprobarPago\\] closed: pressed cmdOK\n\\[frmGastosPorResponsable\\] opened\nfrmGastosPorResponsable\\.lblTotal=\\$4,408\\.00\n\\[frmGastosPorResponsable\\] closed"
             "the payment, then the list with its total, were expected")
suite_sql_expect("SELECT DocSATID, UserID, MontoPagado, MetodoDePagoID FROM docDocumentCFDiSATPorComprobar"
                 "\n${row}\t1\t4408\t1\n?$" "the cash payment of the invoice was expected on user 1's list")
