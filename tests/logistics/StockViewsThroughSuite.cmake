# On a new demo database, the lot view gives the demo lots with the purchase minus the delivery,
# and the serial-number view the demo hammers bought and not sold, by depot.
# Variables: SUITE (the program), WORK (a scratch folder).
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(db "${WORK}/demo.db")

function(suite_sql statement)
  execute_process(COMMAND "${SUITE}" --database "${db}" sql "${statement}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "suite sql failed (${rc}) on ${statement}: ${out}${err}")
  endif()
  set(sql_output "${out}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND "${SUITE}" --new-database "${db}" --demo
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "suite --new-database failed (${rc}): ${out}${err}")
endif()

suite_sql("SELECT ProductID, DepotID, Lot, Quantity FROM vwQTVProductLotAvailable ORDER BY Lot")
message(STATUS "lots:\n${sql_output}")
if(NOT sql_output MATCHES "\n6\t1\tCEM-2401\t5\n6\t1\tCEM-2402\t15\n?$")
  message(FATAL_ERROR "the demo lots are not the purchase minus the delivery:\n${sql_output}")
endif()

suite_sql("SELECT DepotID, COUNT(*), MIN(SerialNumber), MAX(SerialNumber) FROM vwQTVProductSerialNumberAvailable WHERE ProductID = 1 GROUP BY DepotID")
message(STATUS "serial numbers by depot:\n${sql_output}")
if(NOT sql_output MATCHES "\n1\t13\tMAR-0003\tMAR-0015\n2\t5\tMAR-0016\tMAR-0020\n?$")
  message(FATAL_ERROR "the demo serial numbers in stock are not those bought and not sold:\n${sql_output}")
endif()
