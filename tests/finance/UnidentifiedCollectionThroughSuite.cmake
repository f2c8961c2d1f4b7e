# An unidentified collection through the program: recorded for the placeholder customer from the
# massive payment dialog, then given its real customer from the list.
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()

# The placeholder customer comes with every new database.
suite_sql_expect("SELECT BusinessEntityID, OfficialName FROM orgBusinessEntity WHERE CategoryTypeID=4"
                 "\n2\tCliente por identificar\n" "the placeholder customer is missing")

suite_exec("unidentified collection" --module 248 --set frmMassivePayment.txtAmount=1500
           --press frmMassivePayment.cmdOk NotIdentifiedPayment)
suite_expect("${out}${err}" "\\[frmMassivePayment\\] opened" "the massive payment dialog did not open")
suite_expect("${out}${err}" "\\[frmMassivePayment\\] closed: pressed cmdOk" "the dialog was not accepted")

set(query "SELECT DocumentTypeID, ModuleID, BusinessEntityID, FinancialEntityID, Amount, Rate FROM docFinancialOperation WHERE Description='Cobro sin identificar'")
suite_sql_expect("${query}" "\n31\t248\t2\t2\t1500(\\.0)?\t1(\\.0)?\n$" "the collection was not recorded as typed")

suite_sql_value(op "SELECT FinancialOperationID FROM docFinancialOperation WHERE Description='Cobro sin identificar'")
suite_exec("customer assignment" --module 248 --ids ${op}
           "--set" "frmDepositToInvestigate.cboBusinessEntity=CONSTRUCCIONES DEL NORTE"
           --press frmDepositToInvestigate.cmdOK AssignCustomer)
suite_expect("${out}${err}" "\\[frmDepositToInvestigate\\] closed: pressed cmdOK" "the customer was not chosen")
suite_sql_expect("${query}" "\n31\t248\t3\t2\t1500(\\.0)?\t1(\\.0)?\n$" "the customer was not assigned")
