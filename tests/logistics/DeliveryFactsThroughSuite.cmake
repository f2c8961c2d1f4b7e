# On a new demo database, delivery facts and racks through `suite` from the host's list: the
# transport plates of remisión R 1 written while its waybill stays empty, a delivery outcome with
# its history row, a selection with a wrong entry refused, and the rack tools refusing two
# documents at once.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()

suite_exec("transport data" --module 22 --ids 5 --set "frmMassiveDelivery.txtPlacas=JAL-12-34"
           --press frmMassiveDelivery.cmdOK DeliveryMassive)
suite_sql_expect("SELECT TransportPlates, TransportDocumentNumber FROM docDocumentExtra WHERE DocumentID=5"
                 "\nJAL-12-34\t\\\\N\n" "the plates written, the waybill as it was")

suite_exec("delivery outcome" --module 22 --ids 5 --set "frmDeliveryStatus.optStatusDelivery2=1"
           --press frmDeliveryStatus.cmdOK DeliveryStatus)
suite_sql_expect("SELECT StatusDeliveryID FROM docDocument WHERE DocumentID=5" "\n3\n" "the status stored")
suite_sql_expect("SELECT DocumentID, StatusDeliveryID FROM docDocumentDeliveryHistory" "\n5\t3\n$" "one history row")

# A selection with an entry that is not an id: refused by name, nothing written.
execute_process(COMMAND "${SUITE}" --database "${db}" exec --module 22 --ids "5,x" DeliveryStatus
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
suite_expect("${out}${err}" "x" "the wrong entry named")
suite_sql_expect("SELECT COUNT(*) FROM docDocumentDeliveryHistory" "\n1\n" "nothing more written")

# Two documents at once are refused by the rack tools.
suite_sql_value(OTHER "SELECT DocumentID FROM docDocument WHERE ModuleID=22 AND DocumentID<>5 AND DeletedOn IS NULL")
foreach(tool RackIN RackOUT)
  suite_exec("${tool} of two" --module 22 --ids "5,${OTHER}" ${tool})
  suite_expect("${out}${err}" "Posicionamiento en Rack: Solo puede generar un documento a la vez" "one at a time")
endforeach()
suite_sql_expect("SELECT COUNT(*) FROM docDocumentRack WHERE DocumentID=5" "\n0\n" "no rack rows written")

# Remisión R 1 holds a product without BoxesPerPallet: its first positioning is refused naming it.
suite_exec("RackIN of R 1" --module 22 --ids 5 RackIN)
suite_expect("${out}${err}" "no tienen definido la cantidad de cajas por pallet:[\r\n]+CAB-12 - Cable THW calibre 12"
             "the product without pallet size named")

# Remisión R 3 holds only cement: its one unit placed on a rack, the document positioned.
suite_sql_value(R3 "SELECT DocumentID FROM docDocument WHERE ModuleID=22 AND FolioPrefix='R' AND Folio='3' AND DeletedOn IS NULL")
suite_exec("RackIN of R 3" --module 22 --ids ${R3} --press frmRack.cmdOk RackIN)
suite_sql_expect("SELECT ProductID, Quantity FROM docDocumentRack WHERE DocumentID=${R3}" "\n6\t1(\\.0)?\n$" "one rack row")
suite_sql_expect("SELECT StatusRackID FROM docDocument WHERE DocumentID=${R3}" "\n1\n" "the document positioned")
