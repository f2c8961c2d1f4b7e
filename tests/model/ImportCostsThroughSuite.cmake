# On a new demo database, ties the demo reception to import 1, changes one of its line costs and
# runs the copy statement of the import costs through `suite sql`: the supplier invoice made from
# the reception then carries the reception's costs by product.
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

suite_sql("UPDATE docDocumentExtra SET ProductImportID=1 WHERE DocumentID=1")
suite_sql("UPDATE docDocumentItem SET CostPrice=123.45 WHERE DocumentID=1 AND ProductID=3")
suite_sql("UPDATE ((docDocument INNER JOIN docDocumentItem ON docDocument.DocumentID = docDocumentItem.DocumentID) INNER JOIN (docDocument AS docDocument_1 INNER JOIN docDocumentItem AS docDocumentItem_1 ON docDocument_1.DocumentID = docDocumentItem_1.DocumentID) ON (docDocument_1.SourceDocumentID = docDocument.DocumentID) AND (docDocumentItem.ProductID = docDocumentItem_1.ProductID)) INNER JOIN docDocumentExtra ON docDocument.DocumentID = docDocumentExtra.DocumentID SET docDocumentItem_1.CostPrice = [docDocumentItem].[CostPrice] WHERE docDocument.DocumentTypeID=3 AND docDocument.DocRecipientID=2 AND docDocumentExtra.ProductImportID=1")

suite_sql("SELECT ProductID, CostPrice FROM docDocumentItem WHERE DocumentID=2")
message(STATUS "invoice lines:\n${sql_output}")
set(invoice "${sql_output}")
suite_sql("SELECT ProductID, CostPrice FROM docDocumentItem WHERE DocumentID=1")
if(NOT invoice STREQUAL sql_output)
  message(FATAL_ERROR "the invoice does not carry the reception's costs:\n${invoice}\nreception:\n${sql_output}")
endif()
if(NOT invoice MATCHES "\n3\t123\\.45\n")
  message(FATAL_ERROR "the changed cost did not reach the invoice:\n${invoice}")
endif()
