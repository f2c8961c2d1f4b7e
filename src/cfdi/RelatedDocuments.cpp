/*
 * Keeps a document's relation type and UUID list, held in its docDocumentCFD row, in step with its
 * relation rows in docDocumentCFDIRelacionados. Two pure functions say which relation types and
 * document types may be combined; the others query or write through the caller's DataLayer and
 * hold no state between calls. Loading turns the relation rows into display rows, whose cells and
 * folio text are formatted on demand. Saving compares the wanted ids with the stored ones, changes
 * only the differences and rebuilds the UUID list last.
 */
#include "cfdi/RelatedDocuments.h"

#include <algorithm>
#include <cstdio>

#include "model/CFDUUIDRelacionados.h"
#include "model/DocumentKinds.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Format.h"

namespace cfdi {

// The position of each text is its column, so the order here must match the list's headings. A
// null or empty date gives a blank cell instead of going through Format.
std::vector<std::string> RelatedDocumentRow::subItems() const {
    return {DocumentTypeName,
            Cancelled ? "CANCELADO" : "VIGENTE",
            DateDocument.isNull() || DateDocument.isEmpty() ? std::string() : rt::Format(DateDocument, "Medium Date"),
            FolioPrefix,
            Folio,
            rt::Format(rt::Variant(Total), "Standard"),
            UUID};
}

std::string RelatedDocumentRow::folioText() const {
    if (Folio.empty()) return "ID " + std::to_string(DocumentID);
    return FolioPrefix.empty() ? Folio : FolioPrefix + " " + Folio;
}

// The result is a comma-separated id list, and a document type outside these six gets an empty
// one. OfferedDocumentTypes must change together with this switch, since it answers for the same
// pairs.
std::string AllowedRelationTypes(std::int32_t DocumentTypeID) {
    switch (DocumentTypeID) {
        case model::DocKind::Invoice:
        case model::DocKind::FeeReceipt:
        case model::DocKind::DebitNote:
        case model::DocKind::Return:
            return "4,7";
        case model::DocKind::CreditNote:
            return "1,4,7";
        case model::DocKind::LeaseReceipt:
            return "2,4,7";
        default:
            return {};
    }
}

// Gives a non-empty list exactly for the pairs AllowedRelationTypes permits: type 1 only for a
// credit note, type 2 only for a lease receipt, types 4 and 7 for all six kinds. A relation type
// added in one function has to be added in the other.
std::string OfferedDocumentTypes(std::int32_t TipoRelacionID, std::int32_t DocumentTypeID) {
    const bool cfdiType = DocumentTypeID == model::DocKind::Invoice || DocumentTypeID == model::DocKind::CreditNote ||
                          DocumentTypeID == model::DocKind::LeaseReceipt ||
                          DocumentTypeID == model::DocKind::FeeReceipt || DocumentTypeID == model::DocKind::DebitNote ||
                          DocumentTypeID == model::DocKind::Return;
    switch (TipoRelacionID) {
        case 1:
            return DocumentTypeID == model::DocKind::CreditNote ? "5,7,8,12,13" : "";
        case 2:
            return DocumentTypeID == model::DocKind::LeaseReceipt ? "5,6,7,8,12,13" : "";
        case 4:
            // Under type 4 a credit note is offered only credit notes (6), and the other five
            // kinds are offered everything except them.
            if (DocumentTypeID == model::DocKind::CreditNote) return "6";
            return cfdiType ? "5,7,8,12,13" : "";
        case 7:
            return cfdiType ? "5,6,7,8,12,13" : "";
        default:
            return {};
    }
}

std::int16_t StoredRelationType(engine::DataLayer& db, std::int32_t DocumentID) {
    const rt::Variant v = db.DLookup("CFDTipoRelacion", "docDocumentCFD", "DocumentID=?", {rt::Variant(DocumentID)});
    double n = 0;
    // A value that cannot be read as a number ends as 0, the same 0 that RelationTypeName shows as
    // undefined.
    if (!engine::readNumber(v, n)) return 0;
    return static_cast<std::int16_t>(n);
}

std::string RelationTypeName(engine::DataLayer& db, std::int32_t TipoRelacionID) {
    if (TipoRelacionID == 0) return kRelationTypeUndefined;
    return engine::textOf(db.DLookup("Value", "vwcboAnexo20v33_TipoRelacion", "ID=?", {rt::Variant(TipoRelacionID)}));
}

bool RelationsLocked(engine::DataLayer& db, std::int32_t DocumentID) {
    // Id 0 is answered as unlocked without querying.
    if (DocumentID == 0) return false;
    const double status = engine::toNumber(
        engine::getValue(db.DLookup("CFDStatusID", "docDocumentCFD", "DocumentID=?", {rt::Variant(DocumentID)})));
    return engine::cfdStatus::underWayOrStamped(status);
}

std::vector<RelatedDocumentRow> LoadRelatedDocuments(engine::DataLayer& db, std::int32_t DocumentID) {
    // docDocument_1 is the related document, reached through SourceDocumentID, while the parameter
    // is the document that holds the relations. The inner joins drop a relation whose type,
    // recipient or party row is missing. The left join keeps a related document that has no
    // docDocumentCFD row, with a null CFDIFolioFiscal. There is no ORDER BY, so callers cannot
    // count on an order.
    const engine::RecordsetRef rs = db.GetRecordset(
        "SELECT docDocument_1.DocumentID, docDocument_1.DateDocument, docDocument_1.CancelledOn, "
        "vwcboDocumentType.Value AS DocumentTypeName, vwcboDocRecipient.Value AS RecipientName, "
        "docDocument_1.FolioPrefix, docDocument_1.Folio, docDocument_1.Title, docDocument_1.Total, "
        "docDocumentCFD.CFDIFolioFiscal, orgBusinessEntity.OfficialName"
        " FROM docDocumentCFDIRelacionados INNER JOIN ((((docDocument AS docDocument_1 INNER JOIN vwcboDocRecipient ON "
        "docDocument_1.DocRecipientID = vwcboDocRecipient.ID) INNER JOIN vwcboDocumentType ON "
        "docDocument_1.DocumentTypeID = vwcboDocumentType.ID) LEFT JOIN docDocumentCFD ON docDocument_1.DocumentID = "
        "docDocumentCFD.DocumentID) INNER JOIN orgBusinessEntity ON docDocument_1.BusinessEntityID = "
        "orgBusinessEntity.BusinessEntityID) ON docDocumentCFDIRelacionados.SourceDocumentID = docDocument_1.DocumentID"
        " WHERE docDocument_1.DeletedOn Is Null AND docDocumentCFDIRelacionados.DocumentID=?",
        {rt::Variant(DocumentID)});
    engine::requireOpen(db, rs);
    std::vector<RelatedDocumentRow> rows;
    for (; !rs->eof(); rs->MoveNext()) {
        RelatedDocumentRow r;
        r.DocumentID = engine::toId(rs->value("DocumentID"));
        r.DocumentTypeName =
            engine::textOf(rs->value("DocumentTypeName")) + " (" + engine::textOf(rs->value("RecipientName")) + ")";
        // Cancellation is read from the presence of a CancelledOn date, not from a CFDi status.
        r.Cancelled = !rs->value("CancelledOn").isNull();
        r.DateDocument = rs->value("DateDocument");
        r.FolioPrefix = engine::textOf(rs->value("FolioPrefix"));
        r.Folio = engine::textOf(rs->value("Folio"));
        r.Total = engine::toNumber(engine::getValue(rs->value("Total")));
        r.UUID = engine::textOf(rs->value("CFDIFolioFiscal"));
        rows.push_back(std::move(r));
    }
    db.Dispose(rs);
    return rows;
}

// Touches only the relation row. CFDTipoRelacion and CFDUUIDRelacionados stay as they were until
// SaveRelatedDocuments rewrites them.
void DeleteRelation(engine::DataLayer& db, std::int32_t DocumentID, std::int32_t SourceDocumentID) {
    db.ExecuteNonQuery("DELETE FROM docDocumentCFDIRelacionados WHERE DocumentID=? AND SourceDocumentID=?",
                       {rt::Variant(DocumentID), rt::Variant(SourceDocumentID)});
}

// The steps depend on their order: the docDocumentCFD row must exist before the updates, which
// would otherwise match nothing, and the relation rows must be final before the UUID list is built
// from them.
void SaveRelatedDocuments(engine::DataLayer& db, std::int32_t DocumentID, std::int16_t TipoRelacionID,
                          const std::vector<std::int32_t>& SourceDocumentIDs) {
    const rt::Variant id(DocumentID);
    // The type and the UUID list live in the document's CFDi row, which may not exist yet.
    if (engine::toNumber(db.ExecuteScalar("SELECT COUNT(*) FROM docDocumentCFD WHERE DocumentID=?", {id})) == 0)
        db.ExecuteNonQuery("INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID) VALUES (?, 0)", {id});
    // With no documents left the type is cleared as well, so TipoRelacionID is ignored on this
    // path.
    if (SourceDocumentIDs.empty()) {
        db.ExecuteNonQuery("DELETE FROM docDocumentCFDIRelacionados WHERE DocumentID=?", {id});
        db.ExecuteNonQuery(
            "UPDATE docDocumentCFD SET CFDTipoRelacion=Null, CFDUUIDRelacionados=Null WHERE DocumentID=?", {id});
        return;
    }
    // The column holds two-digit text, so 4 is stored as "04", which StoredRelationType reads back
    // as 4. Eight characters hold any 16-bit value with its sign and terminator.
    char type[8];
    std::snprintf(type, sizeof type, "%02d", static_cast<int>(TipoRelacionID));
    db.ExecuteNonQuery("UPDATE docDocumentCFD SET CFDTipoRelacion=? WHERE DocumentID=?", {rt::Variant(type), id});

    // The stored ids are copied out and the recordset is released before any row is deleted or
    // inserted, so the loops below work on a fixed list.
    std::vector<std::int32_t> stored;
    const engine::RecordsetRef rs =
        db.GetRecordset("SELECT SourceDocumentID FROM docDocumentCFDIRelacionados WHERE DocumentID=?", {id});
    engine::requireOpen(db, rs);
    for (; !rs->eof(); rs->MoveNext()) stored.push_back(engine::toId(rs->value(0)));
    db.Dispose(rs);
    // With 10 and 11 stored and 11 and 12 wanted, this loop deletes 10, the next inserts 12, and
    // the row for 11 is left untouched.
    for (const std::int32_t source : stored)
        if (std::find(SourceDocumentIDs.begin(), SourceDocumentIDs.end(), source) == SourceDocumentIDs.end())
            DeleteRelation(db, DocumentID, source);
    for (const std::int32_t source : SourceDocumentIDs)
        if (std::find(stored.begin(), stored.end(), source) == stored.end()) {
            db.ExecuteNonQuery("INSERT INTO docDocumentCFDIRelacionados (DocumentID, SourceDocumentID) VALUES (?, ?)",
                               {id, rt::Variant(source)});
            // Recording the new id makes a repeated one in SourceDocumentIDs count as stored, so
            // 12 listed twice is inserted once.
            stored.push_back(source);
        }
    // Must come last: the helper receives only the database and the document id, not the wanted
    // list, so it depends on the rows written above.
    db.ExecuteNonQuery("UPDATE docDocumentCFD SET CFDUUIDRelacionados=? WHERE DocumentID=?",
                       {model::CFDUUIDRelacionados(db, DocumentID), id});
}

}  // namespace cfdi
