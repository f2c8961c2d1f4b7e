# On a new demo database, the delivery address of invoice 6 through `suite`: with the address
# button the demo's invoices show, the user names a new address in the dialog and saves the invoice, which then
# goes to that delivery address. Construcciones del Norte has no address yet, so no question
# comes before the list.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()

suite_exec("new address" --module 21 --open 6 --press ucGeneral.cmdAddressDelivery
           --set "frmDeliveryAddress.cboDeliverTo=Nueva Dirección de Entrega..." --input "Obra Cumbres"
           --press frmDeliveryAddress.cmdOK Save)
suite_sql_expect("SELECT a.AddressName, a.AddressTypeID FROM docDocument d INNER JOIN orgAddress a ON a.AddressID=d.DeliverToAddressID WHERE d.DocumentID=6"
                 "\nObra Cumbres\t2\n" "the invoice goes to the new delivery address")
