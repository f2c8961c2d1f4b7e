# On a new demo database, cancels the counter sale F 2 (document 7) from the invoices' list through
# `suite exec`, answering Yes to the payments question and choosing reason 1 in the reason dialog:
# the document is cancelled and its payment row soft-deleted.
# Variables: SUITE (the program), WORK (a scratch folder).
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(db "${WORK}/demo.db")

execute_process(COMMAND "${SUITE}" --new-database "${db}" --demo
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "suite --new-database failed (${rc}): ${out}${err}")
endif()

execute_process(COMMAND "${SUITE}" --database "${db}" exec --module 21 --ids 7 --answer yes
                        --set frmCancellationReason.cboCancellationReason=1 --press frmCancellationReason.cmdOK
                        CancelMultipleDocument
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "exec printed:\n${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "suite exec CancelMultipleDocument failed (${rc})")
endif()
if(NOT out MATCHES "\\[frmCancellationReason\\] closed: pressed cmdOK")
  message(FATAL_ERROR "the reason dialog was not confirmed:\n${out}${err}")
endif()

execute_process(COMMAND "${SUITE}" --database "${db}" sql
                        "SELECT d.CancelledOn Is Not Null, d.CancellationReasonID, p.DeletedOn Is Not Null, p.DeletedAmount FROM docDocument d JOIN docDocumentPayment p ON p.DocumentID = d.DocumentID WHERE d.DocumentID = 7"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "suite sql failed (${rc}): ${out}${err}")
endif()
message(STATUS "rows:\n${out}")
if(NOT out MATCHES "\n(-1|1|True)\t1\t(-1|1|True)\t922\\.2\n")
  message(FATAL_ERROR "document 7 was not cancelled with its payment soft-deleted:\n${out}")
endif()
