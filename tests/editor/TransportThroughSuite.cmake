# On a new demo database, whose invoices show the transport tab: on invoice F 1 (document 6) the
# carrier and the kind of unit are picked from the demo's lists and an operator no document names
# yet is typed; saved, the invoice keeps all three. Invoice F 2 (document 7) is then given the same
# operator, now one of its list's entries, and reopened it shows it.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_sql_expect("SELECT COUNT(*) FROM docDocumentExtra WHERE TransportOperator IS NOT NULL" "\n0\n"
                 "the demo already names an operator")

suite_exec("an operator typed" --module 21 --open 6
           --set "ucGeneral.cboTransport=Fletes del Norte" --set ucGeneral.cboTransportType=Torton
           --set "ucGeneral.cboTransportOperator=Pedro Gómez" Save)
suite_sql_expect("SELECT TransportLineID, TransportTypeID, TransportOperator FROM docDocumentExtra WHERE DocumentID = 6"
                 "\n1\t2\tPedro Gómez\n" "the invoice did not keep its carrier, unit and operator")

suite_exec("the operator on the next invoice" --module 21 --open 7
           --set "ucGeneral.cboTransportOperator=Pedro Gómez" Save)
suite_exec("the next invoice reopened" --module 21 --open 7 --print ucGeneral.cboTransportOperator)
suite_expect("${out}" "ucGeneral\\.cboTransportOperator=Pedro Gómez\n" "the next invoice does not show the operator")
