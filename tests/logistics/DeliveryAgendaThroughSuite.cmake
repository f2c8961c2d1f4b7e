# On a new demo database, the delivery agenda of the open order P 2 through `suite`: the tab
# shown from the order's window schedules each pending line in full, and the save stores one
# agenda row per line. Then the order's delivery history and summary tabs are shown too.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_sql_value(O "SELECT DocumentID FROM docDocument WHERE ModuleID=158 AND FolioPrefix='P' AND Folio='2' AND DeletedOn IS NULL")

suite_exec("agenda of P 2" --module 158 --open ${O} OpenDeliveryAgenda --print "ucDeliveryAgenda.jgdItems[1].Quantity" Save)
suite_expect("${out}${err}" "ucDeliveryAgenda.jgdItems\\[1\\].Quantity=10\n" "the first item's full quantity")
suite_sql_expect("SELECT Quantity FROM docDocumentDeliveryAgenda WHERE DocumentID=${O} AND DeletedOn Is Null ORDER BY Quantity DESC"
                 "\n10\n2\n$" "one agenda row per pending line")

foreach(command OpenDeliveries OpenDeliverySummary)
  suite_exec("${command}" --module 158 --open ${O} ${command})
  if("${out}${err}" MATCHES "todavía no está disponible|Comando")
    message(FATAL_ERROR "${command} did not show its tab:\n${out}${err}")
  endif()
endforeach()
