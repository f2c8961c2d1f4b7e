# On a new demo database, relates the credit note NC 1 (document 11, module 23) to invoice F 1
# (document 6) through `suite exec`: the panel's add, relation type 1, the invoice picked in the
# document picker, then Save. The relation row and the two-digit type are stored.
# Variables: SUITE (the program), WORK (a scratch folder).
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(db "${WORK}/demo.db")

execute_process(COMMAND "${SUITE}" --new-database "${db}" --demo
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "suite --new-database failed (${rc}): ${out}${err}")
endif()

execute_process(COMMAND "${SUITE}" --database "${db}" exec --module 23 --open 11 --press ucDocRelacionados.cmdAdd
                        --set frmTipoRelacion.cboTipoRelacion=1 --press frmTipoRelacion.cmdOk
                        --set frmDocsPorRelacionar.lv=6 --press frmDocsPorRelacionar.cmdRelacionar Save
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "exec printed:\n${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "suite exec failed (${rc})")
endif()
if(NOT out MATCHES "\\[frmDocsPorRelacionar\\] closed: pressed cmdRelacionar")
  message(FATAL_ERROR "the document picker was not confirmed:\n${out}${err}")
endif()

execute_process(COMMAND "${SUITE}" --database "${db}" sql
                        "SELECT r.SourceDocumentID, c.CFDTipoRelacion FROM docDocumentCFDIRelacionados r JOIN docDocumentCFD c ON c.DocumentID = r.DocumentID"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "suite sql failed (${rc}): ${out}${err}")
endif()
message(STATUS "rows:\n${out}")
if(NOT out MATCHES "\n6\t01\n")
  message(FATAL_ERROR "the credit note does not relate invoice 6 with type 01:\n${out}")
endif()
