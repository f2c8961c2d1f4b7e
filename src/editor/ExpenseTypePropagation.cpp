/*
 * Runs two set-based updates that match lines by equal description, so no rows are read into the
 * program. The first reaches the SAT items through the party's id alone; the second starts from
 * the one saved document. Neither depends on the other's result.
 */
#include "editor/ExpenseTypePropagation.h"

#include "model/DocumentKinds.h"
#include "platform/engine/DataLayer.h"

namespace editor {

void PropagateExpenseTypes(engine::DataLayer& db, std::int32_t documentTypeID, std::int32_t documentID,
                           std::int32_t businessEntityID) {
    if (documentTypeID != model::DocKind::Expense && documentTypeID != model::DocKind::ExpenseToVerify) return;
    // The saved document's id plays no part here: the lines of all the party's documents that
    // carry a type above 0 are sources. An item that already has a type above 0 is left alone.
    db.ExecuteNonQuery(
        "UPDATE (orgBusinessEntityMainInfo INNER JOIN ((docDocumentItemCFDiSAT INNER JOIN docDocumentCFDiSAT ON "
        "docDocumentItemCFDiSAT.DocSATID = docDocumentCFDiSAT.DocSATID) INNER JOIN docDocumentItem ON "
        "docDocumentItemCFDiSAT.Descripcion = docDocumentItem.Description) ON orgBusinessEntityMainInfo.OfficialNumber "
        "= "
        "docDocumentCFDiSAT.RFCEmisor) INNER JOIN docDocument ON (docDocumentItem.DocumentID = docDocument.DocumentID) "
        "AND "
        "(orgBusinessEntityMainInfo.BusinessEntityID = docDocument.BusinessEntityID) "
        "SET docDocumentItemCFDiSAT.ExpenseTypeID = docDocumentItem.ExpenseTypeID "
        "WHERE (((docDocumentItemCFDiSAT.ExpenseTypeID)=0 Or (docDocumentItemCFDiSAT.ExpenseTypeID) Is Null) AND "
        "((docDocumentItem.ExpenseTypeID)>0) AND ((orgBusinessEntityMainInfo.BusinessEntityID)=?))",
        {rt::Variant(businessEntityID)});
    // The alias with _1 is the side that is written, the plain names are the saved document. The
    // <> condition keeps that document from being its own target, and a source line of type 0
    // teaches nothing.
    db.ExecuteNonQuery(
        "UPDATE (docDocument AS docDocument_1 INNER JOIN docDocumentItem AS docDocumentItem_1 ON "
        "docDocument_1.DocumentID = "
        "docDocumentItem_1.DocumentID) INNER JOIN (docDocument INNER JOIN docDocumentItem ON docDocument.DocumentID = "
        "docDocumentItem.DocumentID) ON (docDocumentItem_1.Description = docDocumentItem.Description) AND "
        "(docDocument_1.BusinessEntityID = docDocument.BusinessEntityID) "
        "SET docDocumentItem_1.ExpenseTypeID = [docDocumentItem].[ExpenseTypeID] "
        "WHERE (((docDocumentItem.ExpenseTypeID) Is Not Null And (docDocumentItem.ExpenseTypeID)>0) AND "
        "((docDocument_1.DocumentID)<>[docDocument].[DocumentID]) AND ((docDocument.DocumentID)=?)) AND "
        "(docDocumentItem_1.ExpenseTypeID Is Null)",
        {rt::Variant(documentID)});
}

}  // namespace editor
