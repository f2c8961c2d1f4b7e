# On a new demo database, deletes the counter-sale invoice F 2 (document 7) in its window through
# `suite exec --open`, answering Yes: its payment row is soft-deleted with the amount kept.
# Variables: SUITE (the program), WORK (a scratch folder).
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(db "${WORK}/demo.db")

execute_process(COMMAND "${SUITE}" --new-database "${db}" --demo
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "suite --new-database failed (${rc}): ${out}${err}")
endif()

execute_process(COMMAND "${SUITE}" --database "${db}" exec --module 21 --open 7 --answer yes Delete
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "exec printed:\n${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "suite exec Delete failed (${rc})")
endif()

execute_process(COMMAND "${SUITE}" --database "${db}" sql
                        "SELECT Amount, DeletedAmount, DeletedReason FROM docDocumentPayment WHERE DocumentID=7"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "suite sql failed (${rc}): ${out}${err}")
endif()
message(STATUS "payment row:\n${out}")
if(NOT out MATCHES "\n0\t922\\.2\tDocument\\.modMain\\.DeleteDocumentPayments\n")
  message(FATAL_ERROR "the payment of document 7 was not soft-deleted with its amount kept:\n${out}")
endif()
