// The CFDi relations of a document: its relation type (docDocumentCFD.CFDTipoRelacion, two
// digits) and the party's documents it relates to (docDocumentCFDIRelacionados), as the
// related-CFDi panel and its pickers read and store them. Qt-free; the panel and the pickers
// are views over these functions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"

namespace engine {
class DataLayer;
}

namespace cfdi {

// The text of "Tipo Relación:" while no type is chosen.
inline constexpr const char* kRelationTypeUndefined = "Por definir";

// One related (or relatable) document as the lists show it.
struct RelatedDocumentRow {
    std::int32_t DocumentID = 0;
    std::string DocumentTypeName;  // the panel adds " (" recipient ")"
    bool Cancelled = false;
    rt::Variant DateDocument;
    std::string FolioPrefix, Folio;
    double Total = 0;
    std::string UUID;
    // The seven columns after the id: type, "CANCELADO"/"VIGENTE", date ("Medium Date"),
    // series, folio, total ("Standard"), UUID.
    std::vector<std::string> subItems() const;
    // The document as the clerk names it: "F 12", the folio alone without a series, "ID 12"
    // without a folio.
    std::string folioText() const;
};

// The relation types a document type may use, as a list of ids ("" for none): 5, 8, 12 and 13
// "4,7"; 6 (credit note) "1,4,7"; 7 "2,4,7".
std::string AllowedRelationTypes(std::int32_t DocumentTypeID);
// The document types offered to relate under a relation type ("" when the pair has none).
std::string OfferedDocumentTypes(std::int32_t TipoRelacionID, std::int32_t DocumentTypeID);

// The stored relation type of the document (a stored "04" gives 4; none 0).
std::int16_t StoredRelationType(engine::DataLayer& db, std::int32_t DocumentID);
// The relation type's name, or "Por definir" for 0.
std::string RelationTypeName(engine::DataLayer& db, std::int32_t TipoRelacionID);
// True when the document's CFDi is stamped or in status 2, so its relations are fixed.
bool RelationsLocked(engine::DataLayer& db, std::int32_t DocumentID);

// The live related documents (a deleted one, or one whose party row is missing, is left out).
std::vector<RelatedDocumentRow> LoadRelatedDocuments(engine::DataLayer& db, std::int32_t DocumentID);
// Removes one relation row at once.
void DeleteRelation(engine::DataLayer& db, std::int32_t DocumentID, std::int32_t SourceDocumentID);
// Stores the relation type and the related documents: rows not listed go, listed ones missing
// are added, and CFDTipoRelacion and CFDUUIDRelacionados are rewritten (both Null for an empty
// list). The document's docDocumentCFD row is added when missing. Runs in the caller's
// transaction; a failure raises.
void SaveRelatedDocuments(engine::DataLayer& db, std::int32_t DocumentID, std::int16_t TipoRelacionID,
                          const std::vector<std::int32_t>& SourceDocumentIDs);

}  // namespace cfdi
