# On a new demo database, deliveries through `suite`: the selected orders delivered in one run
# from the host's list (order P 1 is already delivered, P 2 gets its remisión with its stock
# taken out), a selection with a wrong entry refused, and the delivered badge of an order whose
# remisión was lowered.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_sql_value(O "SELECT DocumentID FROM docDocument WHERE ModuleID=158 AND FolioPrefix='P' AND Folio='2' AND DeletedOn IS NULL")

# A selection with an entry that is not an id: refused by name, nothing written.
execute_process(COMMAND "${SUITE}" --database "${db}" exec --module 158 --ids "4,x" --answer yes MassiveDelivery
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
suite_expect("${out}${err}" ": x " "the wrong entry named")
suite_sql_expect("SELECT COUNT(*) FROM docDocument WHERE SourceDocumentID=${O}" "\n0\n" "nothing written")

suite_exec("massive delivery" --module 158 --ids "4,${O}" --answer yes MassiveDelivery)
suite_expect("${out}${err}" "Documento: 1 documento generado" "one order delivered")
suite_sql_expect("SELECT DocumentID, Quantity FROM orgProductKardex WHERE DocumentID IN (SELECT DocumentID FROM docDocument WHERE ModuleID=22 AND SourceDocumentID=${O}) ORDER BY Quantity"
                 "\n[0-9]+\t-10\n[0-9]+\t-2\n$" "the delivery's two kardex rows")
suite_sql_expect("SELECT StatusDeliveryID FROM docDocument WHERE DocumentID=${O}" "\n1\n" "the order delivered")

# The order's window: its delivery command runs and finds nothing left to deliver.
suite_exec("order P 2" --module 158 --open ${O} GenerateDelivery)
suite_expect("${out}${err}" "Todos los productos han sido entregados" "nothing left to deliver")

# Remisión R 1 lowered: the order shows partly delivered, its stored status stays.
suite_run("sql" --database "${db}" sql "UPDATE docDocumentItem SET Quantity=50 WHERE DocumentItemID=18")
suite_exec("order P 1" --module 158 --open 4 --print ucGeneral.lblStatusDelivered OpenGeneral)
suite_expect("${out}${err}" "Entregado Parcial" "the badge computed from the deliveries")
suite_sql_expect("SELECT StatusDeliveryID FROM docDocument WHERE DocumentID=4" "\n1\n" "the stored status unchanged")
