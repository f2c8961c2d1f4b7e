# On a new demo database, ties the demo reception to import 1, changes one of its line costs and
# runs the copy statement of the import costs through `suite sql`: the supplier invoice made from
# the reception then carries the reception's costs by product.
# Variables: SUITE (the program), WORK (a scratch folder).
include("${CMAKE_CURRENT_LIST_DIR}/../support/SuiteSteps.cmake")

suite_new_demo_database()
suite_run("sql" --database "${db}" sql "UPDATE docDocumentExtra SET ProductImportID=1 WHERE DocumentID=1")
suite_run("sql" --database "${db}" sql "UPDATE docDocumentItem SET CostPrice=123.45 WHERE DocumentID=1 AND ProductID=3")
suite_run("sql" --database "${db}" sql "UPDATE ((docDocument INNER JOIN docDocumentItem ON docDocument.DocumentID = docDocumentItem.DocumentID) INNER JOIN (docDocument AS docDocument_1 INNER JOIN docDocumentItem AS docDocumentItem_1 ON docDocument_1.DocumentID = docDocumentItem_1.DocumentID) ON (docDocument_1.SourceDocumentID = docDocument.DocumentID) AND (docDocumentItem.ProductID = docDocumentItem_1.ProductID)) INNER JOIN docDocumentExtra ON docDocument.DocumentID = docDocumentExtra.DocumentID SET docDocumentItem_1.CostPrice = [docDocumentItem].[CostPrice] WHERE docDocument.DocumentTypeID=3 AND docDocument.DocRecipientID=2 AND docDocumentExtra.ProductImportID=1")

suite_run("invoice lines" --database "${db}" sql "SELECT ProductID, CostPrice FROM docDocumentItem WHERE DocumentID=2")
set(invoice "${out}")
suite_run("reception lines" --database "${db}" sql "SELECT ProductID, CostPrice FROM docDocumentItem WHERE DocumentID=1")
if(NOT invoice STREQUAL out)
  message(FATAL_ERROR "the invoice does not carry the reception's costs:\n${invoice}\nreception:\n${out}")
endif()
suite_expect("${invoice}" "\n3\t123\\.45\n" "the changed cost did not reach the invoice")
